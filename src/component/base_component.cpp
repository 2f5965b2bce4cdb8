/*
 * Merges a provider's settings with the component's own properties. Each property call first asks
 * the provider about the id through Ask, and falls back on the base class when there is no
 * provider or it does not know the id. Values travel as messages through Send, in the form that
 * kTransfers gives for their type.
 */
#include "component/base_component.h"

#include <algorithm>
#include <cstring>

namespace dioramix {
namespace {

/// How a value of one type travels to and from the provider.
struct Transfer {
  PropertyTypeCode type;
  MessageKind read;
  MessageKind write;
};

// Types missing here can be reported by the provider, but their values are read and written
// through the base class.
constexpr Transfer kTransfers[] = {
    {property_type::kInt, MessageKind::GetInteger, MessageKind::SetInteger},
    {property_type::kIntRect, MessageKind::GetRect, MessageKind::SetRect},
    {property_type::kRect, MessageKind::GetRect, MessageKind::SetRect},
};

const Transfer* FindTransfer(PropertyTypeCode type) {
  const auto found =
      std::find_if(std::begin(kTransfers), std::end(kTransfers), [type](const Transfer& t) { return t.type == type; });
  return found == std::end(kTransfers) ? nullptr : found;
}

bool HasSizeOf(PropertyTypeCode type, ConstBytes bytes) { return std::ssize(bytes) == SizeOfType(type); }

}  // namespace

bool KLRBaseComponent::Send(MessageKind kind, FourCC id, void* data) {
  // The local reference keeps the provider alive during the call, even if handling the message
  // makes this component drop it.
  const ComPtr<IMessageHandler> provider = provider_;
  return provider && provider->HandleMessage(nullptr, kind, id, data);
}

std::optional<uint32_t> KLRBaseComponent::Ask(FourCC query, uint32_t question) {
  // The provider overwrites `question` with its answer, so the same word is returned.
  return Send(MessageKind::GetInteger, query, &question) ? std::optional(question) : std::nullopt;
}

int32_t KLRBaseComponent::GetPropertyCount() {
  // The count is fixed, however many settings the provider really has; GetPropertyId gives
  // kNoProperty for an index it does not answer.
  return Base::GetPropertyCount() + (provider_ ? kProviderPropertyCount : 0);
}

FourCC KLRBaseComponent::GetPropertyId(int32_t index) {
  if (!provider_) return Base::GetPropertyId(index);
  // With a provider, 0 to 8 are its settings and 9 is the component's own property 0.
  if (index >= kProviderPropertyCount) return Base::GetPropertyId(index - kProviderPropertyCount);
  return Ask(provider_query::kIdAtIndex, index).value_or(kNoProperty);
}

PropertyTypeCode KLRBaseComponent::GetPropertyType(FourCC id) {
  return QueryProviderType(id).value_or(Base::GetPropertyType(id));
}

int32_t KLRBaseComponent::GetPropertySize(FourCC id, bool largest) {
  return static_cast<int32_t>(Ask(provider_query::kSize, id).value_or(Base::GetPropertySize(id, largest)));
}

bool KLRBaseComponent::HasProperty(FourCC id, bool fixedOnly) {
  // An answer of 0 is no final refusal: the component's own properties are still searched.
  return Ask(provider_query::kHas, id).value_or(0) != 0 || Base::HasProperty(id, fixedOnly);
}

// Values pass through a Rect, the largest of them, since the caller's bytes may have any alignment.

bool KLRBaseComponent::GetProperty(FourCC id, Bytes out) {
  if (const std::optional<PropertyTypeCode> type = QueryProviderType(id)) {
    // Once the provider knows the id, a wrong size fails outright. This also keeps the copy below
    // within the buffer.
    if (!HasSizeOf(*type, out)) return false;
    Rect buffer;
    // If the provider gives no value, the base class gets its turn.
    if (const Transfer* transfer = FindTransfer(*type); transfer && Send(transfer->read, id, &buffer)) {
      std::memcpy(out.data(), &buffer, out.size());
      return true;
    }
  }
  return Base::GetProperty(id, out);
}

bool KLRBaseComponent::SetProperty(FourCC id, ConstBytes value) {
  SetFlag(ComponentFlag::Dirty, true);
  if (const std::optional<PropertyTypeCode> type = QueryProviderType(id)) {
    if (!HasSizeOf(*type, value)) return false;
    if (const Transfer* transfer = FindTransfer(*type)) {
      Rect buffer;
      // Fills only as many bytes as the type has; for an integer the rest of the buffer keeps its
      // initial content.
      std::memcpy(WritableBytesOf(buffer).data(), value.data(), value.size());
      if (Send(transfer->write, id, &buffer)) return true;
    }
  }
  return Base::SetProperty(id, value);
}

bool KLRBaseComponent::DoCommand(Word context, FourCC command, Word param, Word data) {
  const ComPtr<IMessageHandler> provider = provider_;
  // The command code itself becomes the message kind, and `param` takes the place of the property
  // id. Without a provider the command fails, and the base class is not asked.
  return provider && provider->HandleMessage(context, static_cast<MessageKind>(command), param, data);
}

void KLRBaseComponent::ReleaseLinks() {
  provider_.Reset();
  Base::ReleaseLinks();
}

}  // namespace dioramix
