/*
 * Answers property commands by calling the matching method of the component. The command alone
 * decides whether `param` is an id or an index and what `data` is cast to, so the caller must pass
 * exactly the type listed for it. Values travel in a ValueList: ReadInto appends to it and
 * WriteFrom takes its first record.
 */
#include "component/property_commands.h"

#include <algorithm>

namespace dioramix {
namespace {

// Stores the answer and returns it too, so that a case can write and test it in one expression. T
// decides how many bytes are written and must be the type that `data` points at.
template <class T>
T Answer(void* data, T value) {
  return *static_cast<T*>(data) = value;
}

// Fixes T to uint32_t for methods that return a signed number; -1 would be stored as 4294967295.
uint32_t AnswerNumber(void* data, uint32_t value) { return Answer(data, value); }

/// A component with dynamic properties answers kNoProperty for a missing one, and that counts as an answer. Stored
/// scenes rely on it.
bool IsType(PropertyTypeCode type) { return type != property_type::kNone; }

/// Appends to `list` the value that `read` puts into a buffer of that size.
template <class Read>
bool ReadInto(ValueList* list, PropertyTypeCode type, int32_t size, Read read) {
  // A size of 0 or less gives an empty buffer and so false, without a read. The list grows only
  // after the read succeeded.
  std::vector<std::byte> buffer(std::max(size, 0));
  return list && !buffer.empty() && read(Bytes(buffer)) && list->Append(type, buffer);
}

/// Hands the first value of `list` to `write`. Only what was stored as an address may be taken for one.
template <class Write>
bool WriteFrom(const ValueList* list, PropertyTypeCode type, Write write) {
  const ValueRecord* record = list ? list->GetRecord(0) : nullptr;
  // For types that hold no address the record's type is not compared; its bytes go to `write` as
  // they are.
  return record && (!HoldsAddress(type) || record->type == type) && write(ConstBytes(record->data));
}

// Treats every command other than kSetElement as a read.
bool HandleElementRequest(IKLRComponent& component, FourCC command, FourCC id, const ElementRequest& request) {
  const PropertyTypeCode type = component.GetArrayElementType(id);
  if (command == property_command::kSetElement) {
    return WriteFrom(request.list, type,
                     [&](ConstBytes in) { return component.SetArrayElement(id, request.index, in); });
  }
  return ReadInto(request.list, type, component.GetArrayElementSize(id),
                  [&](Bytes out) { return component.GetArrayElement(id, request.index, out); });
}

}  // namespace

bool HandlePropertyCommand(IKLRComponent& component, FourCC command, uint32_t param, void* data) {
  using namespace property_command;
  if (!data) return false;

  const FourCC id = param;
  switch (command) {
    case kGetCount: AnswerNumber(data, component.GetPropertyCount()); return true;
    // `data` is written even for an index without a property; it then holds kNoProperty and the
    // result is false.
    case kGetId: return AnswerNumber(data, component.GetPropertyId(static_cast<int32_t>(param))) != kNoProperty;
    case kGetType: return IsType(AnswerNumber(data, component.GetPropertyType(id)));
    // A size of 0 counts as a failure, whereas the counts of properties and elements may be 0 and
    // still return true.
    case kGetSize: return AnswerNumber(data, component.GetPropertySize(id)) != 0;
    // Here and in kIsArray false is the answer itself, and `data` has been written.
    case kHas: return Answer(data, component.HasProperty(id));
    case kIsArray: return Answer(data, component.IsArrayProperty(id));
    case kGet:
      return ReadInto(static_cast<ValueList*>(data), component.GetPropertyType(id), component.GetPropertySize(id),
                      [&](Bytes out) { return component.GetProperty(id, out); });
    case kSet:
      return WriteFrom(static_cast<ValueList*>(data), component.GetPropertyType(id),
                       [&](ConstBytes in) { return component.SetProperty(id, in); });

    case kGetElementCount: AnswerNumber(data, component.GetArrayElementCount(id)); return true;
    case kGetElementSize: return AnswerNumber(data, component.GetArrayElementSize(id)) != 0;
    case kGetElementType: return IsType(AnswerNumber(data, component.GetArrayElementType(id)));
    case kGetElement:
    case kSetElement: return HandleElementRequest(component, command, id, *static_cast<ElementRequest*>(data));
    case kSetElementCount: {
      const int32_t count = *static_cast<int32_t*>(data);
      // Asking for 5 elements fails if the component reports any other count.
      return component.SetArrayElementCount(id, count) == count;
    }
    case kAppendElement:
      return WriteFrom(static_cast<ValueList*>(data), component.GetArrayElementType(id),
                       [&](ConstBytes in) { return component.AppendArrayElement(id, in); });
    case kRemoveElement: return component.RemoveArrayElement(id, *static_cast<int32_t*>(data));

    // With no commands, 0 is a complete answer to how many there are, but the argument count of a
    // command fails even though 0 is stored. kGetCommandId and kGetArgumentTypes reach the
    // default, which leaves `data` alone.
    case kGetCommandCount: AnswerNumber(data, 0); return true;
    case kGetArgumentCount: AnswerNumber(data, 0); return false;
    case kIsCommand: return Answer(data, false);
    default: return false;
  }
}

}  // namespace dioramix
