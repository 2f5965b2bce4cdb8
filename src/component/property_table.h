#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "component/com_ptr.h"
#include "component/property_type.h"

namespace dioramix {

class KLRComponentImpl;

/// A switch, whether set as a property or read as an attribute, reads only the low byte of its number, so 256 is off.
/// Stored scenes rely on it.
constexpr bool IsSwitchOn(int32_t value) { return (value & 0xFF) != 0; }

/// One row of a class's table of properties. PropertiesOf makes them.
struct Property {
  enum class Exposure {
    Listed,    ///< Enumerated, and described when asked for by id.
    Unlisted,  ///< Described when asked for by id.
    Hidden,    ///< Only read and written: HasProperty denies it, so text never reaches it.
  };

  /// The elements of a multi-valued property. An operation left empty is refused.
  struct Elements {
    PropertyTypeCode type = property_type::kNone;
    int32_t size = 0;
    std::function<int32_t(KLRComponentImpl&)> count;
    std::function<bool(KLRComponentImpl&, int32_t index, Bytes)> get;
    std::function<bool(KLRComponentImpl&, int32_t index, ConstBytes)> set;
    std::function<void(KLRComponentImpl&, int32_t count)> resize;
    std::function<bool(KLRComponentImpl&, ConstBytes)> append;
    std::function<bool(KLRComponentImpl&, int32_t index)> remove;
  };

  FourCC id = kNoProperty;
  PropertyTypeCode type = property_type::kNone;
  int32_t size = 0;  ///< In bytes, unless `measure` gives it.
  Exposure exposure = Exposure::Listed;
  std::function<int32_t(KLRComponentImpl&)> measure;
  std::function<bool(KLRComponentImpl&, Bytes)> get;       ///< If empty, the base class is asked.
  std::function<bool(KLRComponentImpl&, ConstBytes)> set;  ///< Likewise.
  std::optional<Elements> elements;

  Property Unlisted() &&;
  Property Hidden() &&;

  /// Report another type, such as 'path' for a text, or another size, than the accessors imply.
  Property WithType(PropertyTypeCode reported) &&;
  Property WithSize(int32_t reported) &&;
};

using PropertyRows = std::vector<Property>;

/// The rows of a class followed by those of its bases.
class PropertyTable {
 public:
  PropertyTable(PropertyRows own, const PropertyTable* base);

  /// In the order of enumeration.
  std::span<const FourCC> ListedIds() const { return listedIds_; }

  /// The first row of that id that describes it, can read it, or can write it; null if there is none.
  const Property* FindDescribed(FourCC id) const;
  const Property* FindReadable(FourCC id) const;
  const Property* FindWritable(FourCC id) const;

 private:
  template <class Predicate>
  const Property* Find(FourCC id, Predicate accepts) const;

  PropertyRows own_;
  std::vector<FourCC> ids_;
  std::vector<const Property*> rows_;
  std::vector<FourCC> listedIds_;
};

/// The row that stands for all the base class's rows, for a class that lists those before some of its own.
Property InheritedProperties();

/// A row that takes an index in the enumeration and answers kNoProperty for it.
inline Property UnusedPropertyIndex() { return {}; }

/// Makes the rows of the class Self; inside a Component it is called `Row`.
///
/// A getter is anything that can be invoked on a Self&: a member function, a data member, a lambda. It may return a
/// std::optional in order to fail. A setter is a data member, or is invoked with the Self& and the value, and may
/// return false in order to fail. Either may be nullptr. One data member alone serves as both.
template <class Self>
class PropertiesOf {
 public:
  /// A value of the fixed-size type T, which gives the type code and the size. The accessors may use any type that
  /// static_cast converts: Value<int32_t> serves a bool or an enum.
  template <class T, class Get, class Set>
  static Property Value(FourCC id, Get get, Set set) {
    Property row{.id = id, .type = TypeCodeOf<T>(), .size = sizeof(T)};
    if constexpr (!std::is_null_pointer_v<Get>) {
      row.get = [get](KLRComponentImpl& self, Bytes out) {
        return out.size() == sizeof(T) && Load<T>(out, get, Down(self));
      };
    }
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set](KLRComponentImpl& self, ConstBytes in) { return Store<T>(in, set, Down(self)); };
    }
    return row;
  }

  template <class T, class Member>
  static Property Value(FourCC id, Member member) {
    return Value<T>(id, member, member);
  }

  /// A 'str_'. The getter gives anything that converts to a std::string_view, and the setter takes one.
  template <class Get, class Set>
  static Property Text(FourCC id, Get get, Set set) {
    Property row{.id = id, .type = property_type::kText};
    if constexpr (!std::is_null_pointer_v<Get>) {
      row.measure = [get](KLRComponentImpl& self) {
        return static_cast<int32_t>(std::string_view(std::invoke(get, Down(self))).size() + 1);
      };
      row.get = [get](KLRComponentImpl& self, Bytes out) { return WriteText(std::invoke(get, Down(self)), out); };
    }
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set](KLRComponentImpl& self, ConstBytes in) { return Assign(set, Down(self), ReadText(in)); };
    }
    return row;
  }

  template <class Member>
  static Property Text(FourCC id, Member member) {
    return Text(id, member, member);
  }

  /// An 'unkn' that holds a T. The getter gives a T*. The setter takes a T*, which is null if the value is null or
  /// no T.
  template <class T, class Get, class Set>
  static Property Object(FourCC id, Get get, Set set) {
    Property row = Value<IUnknown*>(id, get, nullptr);
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set](KLRComponentImpl& self, ConstBytes in) {
        const std::optional<IUnknown*> object = ReadValue<IUnknown*>(in);
        return object && Assign(set, Down(self), Query<T>(*object).Get());
      };
    }
    return row;
  }

  /// A 'cmnd' of size 0: writing anything to it invokes `run` on the Self&.
  template <class Run>
  static Property Command(FourCC id, Run run) {
    return {.id = id, .type = property_type::kCommand, .set = [run](KLRComponentImpl& self, ConstBytes) {
              return Succeeds(run, Down(self));
            }};
  }

  /// Anything else: `get` is invoked with the Self& and the Bytes to fill, `set` with the Self& and ConstBytes.
  template <class Get, class Set>
  static Property Raw(FourCC id, PropertyTypeCode type, int32_t size, Get get, Set set) {
    Property row{.id = id, .type = type, .size = size};
    if constexpr (!std::is_null_pointer_v<Get>) {
      row.get = [get](KLRComponentImpl& self, Bytes out) { return Succeeds(get, Down(self), out); };
    }
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set](KLRComponentImpl& self, ConstBytes in) { return Succeeds(set, Down(self), in); };
    }
    return row;
  }

  /// The operations of an array of T. Each takes the Self& first; those left out are refused.
  template <class T>
  struct ArrayOps {
    std::function<int32_t(Self&)> count;
    std::function<std::optional<T>(Self&, int32_t index)> get;
    std::function<bool(Self&, int32_t index, T element)> set;
    std::function<void(Self&, int32_t count)> resize;
    std::function<bool(Self&, T element)> append;
    std::function<bool(Self&, int32_t index)> remove;
  };

  /// A 'mult', whose size is its number of elements. For objects T is `IUnknown*`.
  template <class T>
  static Property Array(FourCC id, ArrayOps<T> ops, PropertyTypeCode elementType = TypeCodeOf<T>()) {
    Property::Elements elements{.type = elementType, .size = sizeof(T)};
    elements.count = [count = ops.count](KLRComponentImpl& self) { return count(Down(self)); };
    elements.get = [get = ops.get](KLRComponentImpl& self, int32_t index, Bytes out) {
      return get && out.size() == sizeof(T) && Load<T>(out, get, Down(self), index);
    };
    elements.set = [set = ops.set](KLRComponentImpl& self, int32_t index, ConstBytes in) {
      return set && Store<T>(in, set, Down(self), index);
    };
    elements.append = [append = ops.append](KLRComponentImpl& self, ConstBytes in) {
      return append && Store<T>(in, append, Down(self));
    };
    elements.remove = [remove = ops.remove](KLRComponentImpl& self, int32_t index) {
      return remove && remove(Down(self), index);
    };
    if (ops.resize) {
      elements.resize = [resize = ops.resize](KLRComponentImpl& self, int32_t count) { resize(Down(self), count); };
    }
    return {.id = id, .type = property_type::kArray, .measure = elements.count, .elements = elements};
  }

 private:
  static Self& Down(KLRComponentImpl& component) { return static_cast<Self&>(component); }

  /// What a function answers; true if it answers nothing.
  template <class Function, class... Args>
  static bool Succeeds(const Function& function, Args&&... args) {
    using Result = std::invoke_result_t<const Function&, Args...>;
    if constexpr (std::is_void_v<Result>) {
      std::invoke(function, std::forward<Args>(args)...);
      return true;
    } else {
      static_assert(std::same_as<Result, bool>, "a setter answers a bool or nothing");
      return std::invoke(function, std::forward<Args>(args)...);
    }
  }

  template <class Set, class First, class... Rest>
  static bool Assign(const Set& set, Self& self, const First& first, const Rest&... rest) {
    if constexpr (std::is_member_object_pointer_v<Set>) {
      self.*set = static_cast<std::remove_reference_t<decltype(self.*set)>>(first);
      return true;
    } else {
      return Succeeds(set, self, first, rest...);
    }
  }

  template <class T, class Get, class... Args>
  static bool Load(Bytes out, const Get& get, Self& self, Args... args) {
    const auto& value = std::invoke(get, self, args...);
    if constexpr (requires { value.has_value(); }) {
      return value && WriteValue(static_cast<T>(*value), out);
    } else {
      return WriteValue(static_cast<T>(value), out);
    }
  }

  template <class T, class Set, class... Args>
  static bool Store(ConstBytes in, const Set& set, Self& self, Args... args) {
    const std::optional<T> value = ReadValue<T>(in);
    return value && Assign(set, self, args..., *value);
  }
};

}  // namespace dioramix
