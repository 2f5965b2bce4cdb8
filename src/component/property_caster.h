#pragma once

// Reading and writing properties with conversion between the plain types. Objects, pointers, bitmaps and arrays are
// never converted, so no text can be taken for an address.
//
// Between a Point3 and a Quat the point holds Euler angles: degrees in a property, unless that is 'rrot' or 'look',
// and radians in a value.

#include <optional>
#include <string_view>

#include "component/component.h"
#include "component/value_text.h"

namespace dioramix {

/// The property as a value of the type `wanted`. Nothing if it is missing, cannot be converted, or is an empty text.
/// `source`, if given, is taken for the property's type.
std::optional<TypedValue> GetPropertyAs(IKLRComponent* component, FourCC id, PropertyTypeCode wanted,
                                        PropertyTypeCode source = property_type::kNone);

template <class T>
std::optional<T> GetPropertyAs(IKLRComponent* component, FourCC id) {
  std::optional<TypedValue> value = GetPropertyAs(component, id, TypeCodeOf<T>());
  return value ? std::optional(std::get<T>(std::move(*value))) : std::nullopt;
}

/// Converts `value` to the property's own type and writes it; a text property takes only a text. A 'cmnd' property has
/// no type of its own and is given a value of `commandType`.
bool SetPropertyAs(IKLRComponent* component, FourCC id, const TypedValue& value,
                   PropertyTypeCode commandType = property_type::kNone);

/// Writes the property from text. The hint (see ParseTypeHint) adds a missing property, which stays even if the text
/// does not parse, and says how the text reads: a 'cmnd' is given a value of that type. For a property of another
/// type, a value of another size is refused and one of the same size converted, so "1 2 3" as 'real' sets no 'loc_',
/// and "2.5" as 'real' sets an 'it32' to 2.
bool SetPropertyFromText(IKLRComponent* component, FourCC id, std::string_view text, std::string_view typeHint = {});

/// Copies one property into another, which `create` adds if it is missing. kOk also if the source lacks the property;
/// kNotFound for a null component; kInvalidArgument for an id of 0, a missing destination or a failed conversion;
/// kOutOfMemory if adding or writing fails.
ResultCode CopyPropertyConverted(IKLRComponent* destination, FourCC destinationId, IKLRComponent* source,
                                 FourCC sourceId, bool create);

/// The conversions, for components outside the library.
class IKLRPropertyCaster : public virtual IUnknown {
 public:
  static constexpr Guid kId{"97D4CED9-5133-479B-9F3C-C568F87FAA60"};

  virtual bool ConvertTextToValue(std::string_view text, TypedValue& value) = 0;
  virtual bool ConvertValueToText(const TypedValue& value, String& out, bool brackets) = 0;
  virtual std::optional<TypedValue> GetPropertyAs(IKLRComponent* component, FourCC id, PropertyTypeCode wanted,
                                                  PropertyTypeCode source) = 0;
  virtual bool SetPropertyAs(IKLRComponent* component, FourCC id, const TypedValue& value,
                             PropertyTypeCode commandType) = 0;
};

class KLRPropertyCaster : public Implements<KLRPropertyCaster, IKLRPropertyCaster> {
 public:
  bool ConvertTextToValue(std::string_view text, TypedValue& value) override;
  bool ConvertValueToText(const TypedValue& value, String& out, bool brackets) override;
  std::optional<TypedValue> GetPropertyAs(IKLRComponent* component, FourCC id, PropertyTypeCode wanted,
                                          PropertyTypeCode source) override;
  bool SetPropertyAs(IKLRComponent* component, FourCC id, const TypedValue& value,
                     PropertyTypeCode commandType) override;
};

}  // namespace dioramix
