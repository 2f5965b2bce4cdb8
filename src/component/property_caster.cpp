/*
 * Reads and writes component properties with conversion through TypedValue. A read fetches the
 * value in the property's type and then converts it to the wanted one; a write converts first and
 * then hands over the bytes. Setting from text and copying between components build on these two
 * paths, and KLRPropertyCaster forwards to the free functions. ConvertNumbers knows only radians,
 * so the code around it scales for properties that hold degrees.
 */
#include "component/property_caster.h"

#include <algorithm>
#include <array>

#include "component/property_store.h"
#include "component/value_parts.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

// Slightly below 180/π, which is about 57.29578. Used where a rotation is written to a Point3
// property; reading scales by kRadiansPerDegree.
constexpr float kDegreesPerRadianRoundedDown = 57.295776f;

// The two ids excepted here hold radians, so their angles pass unscaled both ways.
bool HoldsDegrees(FourCC id) { return id != "rrot"_cc && id != "look"_cc; }

// Goes by way of the matrix, so the result need not be the angles that the quaternion was once
// made from.
Point3 EulerAngles(const Quat& rotation) { return TransformParts::FromMatrix(rotation.ToMatrix()).rotation; }

template <class To, class From>
To ConvertPart(From part) {
  if constexpr (std::floating_point<From> && std::integral<To>) {
    // A float meant for uint32_t is truncated as int64_t and then narrowed, so -1.0f wraps to
    // 4294967295.
    return static_cast<To>(Truncate<std::conditional_t<std::same_as<To, uint32_t>, int64_t, To>>(part));
  } else {
    return static_cast<To>(part);
  }
}

// A single zero part makes the whole value false: 1, 0, 2 converts to false.
template <class T>
bool AllNonZero(const T& value) {
  const Parts<T> parts = ToParts(value);
  return std::all_of(parts.begin(), parts.end(), [](auto part) { return part != 0; });
}

/// One number fills every part; otherwise parts are taken in order, and those missing are 0.
template <Spreadable To, Spreadable From>
To Spread(const From& value) {
  if constexpr (std::same_as<To, bool>) {
    return AllNonZero(value);
  } else {
    const Parts<From> from = ToParts(value);
    Parts<To> to{};
    for (size_t i = 0; i < to.size(); ++i) {
      // A lone 5 fills three parts as 5, 5, 5, because i % 1 is always 0. Two parts 1, 2 become 1,
      // 2, 0, and source parts beyond the target's count are dropped.
      if (from.size() == 1 || i < from.size()) to[i] = ConvertPart<PartOf<To>>(from[i % from.size()]);
    }
    return FromParts<To>(to);
  }
}

/// Between the types other than text. Euler angles are in radians.
std::optional<TypedValue> ConvertNumbers(const TypedValue& value, PropertyTypeCode wanted) {
  const auto convert = []<class To, class From>(const To&, const From& from) -> std::optional<TypedValue> {
    if constexpr (std::same_as<To, From>) {
      return from;
    } else if constexpr (Spreadable<To> && Spreadable<From>) {
      return Spread<To>(from);
    } else if constexpr (std::same_as<To, Quat> && std::same_as<From, Point3>) {
      return Quat::FromEuler(from);
    } else if constexpr (std::same_as<To, Point3> && std::same_as<From, Quat>) {
      return EulerAngles(from);
    } else {
      return std::nullopt;
    }
  };
  // The content of the sample is never used. Its alternative in the variant lets std::visit choose
  // To at run time, as `value` chooses From. A type without a default value converts to nothing.
  const std::optional<TypedValue> sample = DefaultValue(wanted);
  return sample ? std::visit(convert, *sample, value) : std::nullopt;
}

// `type` may be the caller's `source` instead of the property's own type. It decides both how many
// bytes are asked for and how they are read.
std::optional<TypedValue> ReadProperty(IKLRComponent& component, FourCC id, PropertyTypeCode type) {
  if (IsTextType(type)) return component.GetTextValue(id);
  if (!DefaultValue(type)) return std::nullopt;

  // Must be as large as any type that passes the check above, since first() may not go beyond the
  // buffer.
  std::array<std::byte, sizeof(Matrix34)> buffer{};
  const Bytes bytes = Bytes(buffer).first(SizeOfType(type));
  return component.GetProperty(id, bytes) ? ValueFromBytes(type, bytes) : std::nullopt;
}

/// `value` as the property `id` of the type `type` takes it.
std::optional<TypedValue> ConvertForProperty(const TypedValue& value, FourCC id, PropertyTypeCode type) {
  // Text leaves the function here in either case, so the lines below deal only with other values.
  if (const auto* text = std::get_if<String>(&value)) return IsTextType(type) ? value : ParseValue(*text, type);
  if (const auto* rotation = std::get_if<Quat>(&value)) {
    if (type == property_type::kBool) return AllNonZero(*rotation);
    // A quarter turn of about 1.5708 radians is written as about 90. For 'rrot' and 'look'
    // ConvertNumbers does the work and leaves the radians.
    if (type == property_type::kPoint3 && HoldsDegrees(id))
      return EulerAngles(*rotation) * kDegreesPerRadianRoundedDown;
  }
  return ConvertNumbers(value, type);
}

/// Whether a hint names another type than the property's own. A command takes the hinted type, and a text is a text.
bool IsOtherType(PropertyTypeCode hinted, PropertyTypeCode own) {
  if (hinted == property_type::kNone || own == property_type::kCommand) return false;
  return hinted != own && !(IsTextType(hinted) && IsTextType(own));
}

/// The text is read as the hinted type, and a value of another size than the property's is refused. The bits of a
/// value of the same size would mean something else in the property's own type, so it is converted to that instead.
bool SetPropertyAsHinted(IKLRComponent& component, FourCC id, std::string_view text, PropertyTypeCode hinted) {
  const int32_t size = SizeOfType(hinted);
  // Compared before parsing, so a refused hint costs nothing and the property stays as it was.
  if (size <= 0 || size != SizeOfType(component.GetPropertyType(id))) return false;
  const std::optional<TypedValue> value = ParseValue(text, hinted);
  return value && SetPropertyAs(&component, id, *value);
}

}  // namespace

std::optional<TypedValue> GetPropertyAs(IKLRComponent* component, FourCC id, PropertyTypeCode wanted,
                                        PropertyTypeCode source) {
  if (!component || !component->HasProperty(id)) return std::nullopt;
  std::optional<TypedValue> value = ReadProperty(*component, id, source ? source : component->GetPropertyType(id));
  if (!value) return std::nullopt;

  // Returns before the scaling below, so numbers in a text are not taken from degrees to radians
  // here.
  if (const auto* text = std::get_if<String>(&*value)) return ParseValue(*text, wanted);
  if (wanted == property_type::kText) {
    String text;
    return ConvertValueToText(*value, text) ? std::optional<TypedValue>(text) : std::nullopt;
  }
  // Scaled only on the way to a quaternion, since Quat::FromEuler takes radians: 90 becomes about
  // 1.5708. Wanted as another type, the point keeps its degrees.
  if (auto* angles = std::get_if<Point3>(&*value); angles && wanted == property_type::kQuat && HoldsDegrees(id)) {
    *angles *= kRadiansPerDegree;
  }
  return ConvertNumbers(*value, wanted);
}

bool SetPropertyAs(IKLRComponent* component, FourCC id, const TypedValue& value, PropertyTypeCode commandType) {
  if (!component || !component->HasProperty(id)) return false;
  const PropertyTypeCode type = component->GetPropertyType(id);
  // The type of a 'cmnd' says nothing about its value, so the caller's type takes its place.
  const std::optional<TypedValue> converted =
      ConvertForProperty(value, id, type == property_type::kCommand ? commandType : type);
  return converted && component->SetProperty(id, BytesOfValue(*converted));
}

bool SetPropertyFromText(IKLRComponent* component, FourCC id, std::string_view text, std::string_view typeHint) {
  // Holds a reference for the whole call, in case adding or writing the property makes another
  // owner let go of the component.
  const ComPtr<IKLRComponent> held = component;
  if (!held) return false;

  const PropertyTypeCode hinted = ParseTypeHint(typeHint).type;
  // Has to come before the types are compared, because a missing property has no type to compare.
  // Once added, it has the hinted type and takes the direct path at the end. Without a hint
  // nothing is added, and SetPropertyAs then fails.
  if (hinted != property_type::kNone && !held->HasProperty(id)) {
    std::optional<PropertyValue> added = PropertyValue::Create(id, hinted);
    if (!added || !held->AddPropertyValue(std::move(*added), false)) return false;
  }
  if (IsOtherType(hinted, held->GetPropertyType(id))) return SetPropertyAsHinted(*held, id, text, hinted);
  return SetPropertyAs(component, id, String(text), hinted);
}

ResultCode CopyPropertyConverted(IKLRComponent* destination, FourCC destinationId, IKLRComponent* source,
                                 FourCC sourceId, bool create) {
  if (!destination || !source) return kNotFound;
  if (destinationId == 0 || sourceId == 0) return kInvalidArgument;
  // Checked before anything is added, so a source without the property leaves the destination
  // untouched.
  if (!source->HasProperty(sourceId)) return kOk;

  const PropertyTypeCode sourceType = source->GetPropertyType(sourceId);
  if (!destination->HasProperty(destinationId)) {
    if (!create) return kInvalidArgument;
    // The new property takes the source's type and stays even if the conversion below fails.
    if (!destination->AddProperty(destinationId, sourceType)) return kOutOfMemory;
  }

  PropertyTypeCode carried = destination->GetPropertyType(destinationId);
  // GetPropertyAs turns other values into text only for kText, so the other text types are carried
  // as that.
  if (IsTextType(carried)) carried = property_type::kText;
  // A rotation stays a quaternion on the way, so that the destination gets its angles in its own unit.
  if (carried == property_type::kPoint3 && sourceType == property_type::kQuat) carried = sourceType;

  const std::optional<TypedValue> value = GetPropertyAs(source, sourceId, carried);
  if (!value) return kInvalidArgument;
  return SetPropertyAs(destination, destinationId, *value) ? kOk : kOutOfMemory;
}

// The qualifier is needed in these four methods: without it the name would find the member itself,
// which would call itself without end.
bool KLRPropertyCaster::ConvertTextToValue(std::string_view text, TypedValue& value) {
  return dioramix::ConvertTextToValue(text, value);
}

bool KLRPropertyCaster::ConvertValueToText(const TypedValue& value, String& out, bool brackets) {
  return dioramix::ConvertValueToText(value, out, brackets);
}

std::optional<TypedValue> KLRPropertyCaster::GetPropertyAs(IKLRComponent* component, FourCC id, PropertyTypeCode wanted,
                                                           PropertyTypeCode source) {
  return dioramix::GetPropertyAs(component, id, wanted, source);
}

bool KLRPropertyCaster::SetPropertyAs(IKLRComponent* component, FourCC id, const TypedValue& value,
                                      PropertyTypeCode commandType) {
  return dioramix::SetPropertyAs(component, id, value, commandType);
}

}  // namespace dioramix
