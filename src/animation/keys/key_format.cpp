/*
 * Maps a key kind to the classes that carry it and uses that to fill an animator with keys. A
 * table row holds a kind's value type, component letters and factories, and is looked up by kind
 * or by type name. The Add operations create a key, give it its value and end in Insert, which
 * sets time, code and flags before the animator gets the key. AddKey uses an interpolation as
 * given, so a caller that wants the form fit for the kind passes it through Adapt first.
 */
#include "animation/keys/key_format.h"

#include <algorithm>

#include "animation/interpolators/basic_interpolators.h"
#include "animation/interpolators/spline_interpolators.h"
#include "animation/interpolators/texture_interpolator.h"
#include "animation/keys/numeric_key.h"
#include "animation/keys/texture_key.h"

namespace dioramix {
namespace {

template <class Key>
ComPtr<KLRNumericKey> New() {
  return MakeObject<Key>();
}

// Integer uses KLR1RealKey, as an integer travels in the bits of one float. Rect shares the
// absolute class of Quaternion but not its relative one. Texture has no factories, so that kind
// must be ruled out before either pointer is called.
constexpr KeyKindInfo kKeyKinds[] = {
    {KeyKind::Real, "1D", property_type::kReal, "x", New<KLR1RealKey>, New<KLR1RealRelKey>},
    {KeyKind::Point2, "2D", property_type::kPoint2, "xy", New<KLR2RealKey>, New<KLR2RealRelKey>},
    {KeyKind::Point3, "3D", property_type::kPoint3, "xyz", New<KLR3RealKey>, New<KLR3RealRelKey>},
    {KeyKind::Integer, "Int", property_type::kInt, "n", New<KLR1RealKey>, New<KLRIntRelKey>},
    {KeyKind::Euler, "R3D", property_type::kPoint3, "xyz", New<KLR3RealKey>, New<KLR3RealRelKey>},
    {KeyKind::Quaternion, "QUAT", property_type::kQuat, "xyzs", New<KLRQuatKey>, New<KLRQuatRelKey>},
    {KeyKind::Rect, "RECT", property_type::kRect, "ltrb", New<KLRQuatKey>, New<KLR4RealRelKey>},
    {KeyKind::Texture, "Texture", property_type::kPointer, "", nullptr, nullptr},
};

template <class Field>
const KeyKindInfo* FindBy(Field KeyKindInfo::*field, Field wanted) {
  const auto* found = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                   [&](const KeyKindInfo& info) { return info.*field == wanted; });
  return found != std::end(kKeyKinds) ? found : nullptr;
}

}  // namespace

const KeyKindInfo* FindKeyKind(KeyKind kind) { return FindBy(&KeyKindInfo::kind, kind); }

const KeyKindInfo* FindKeyKind(std::string_view typeName) { return FindBy(&KeyKindInfo::typeName, typeName); }

ComPtr<KLRInterpolator> CreateInterpolator(Interpolation interpolation) {
  switch (interpolation) {
    case Interpolation::Step: return MakeObject<KLRStepInterpolator>();
    case Interpolation::CatmullRom: return MakeObject<KLRCatRomSplineInterpolator>();
    case Interpolation::Tcb: return MakeObject<KLRKLRTCBSplineInterpolator>();
    case Interpolation::SmoothRotation: return MakeObject<KLRSmoothRotationInterpolator>();
    case Interpolation::CatmullRomRotation: return MakeObject<KLRCatRomSplineRotationInterpolator>();
    case Interpolation::TcbRotation: return MakeObject<KLRTCBSplineRotationInterpolator>();
    default: return MakeObject<KLRLinearInterpolator>();
  }
}

ComPtr<KLRNumericKey> KLRKeyFormat::CreateKey(bool relative) const {
  const KeyKindInfo* info = FindKeyKind(kind_);
  if (!info || kind_ == KeyKind::Texture) return nullptr;
  return relative ? info->createRelative() : info->createAbsolute();
}

// Expects a plain form. For an Euler key CatmullRom becomes CatmullRomRotation, but passing that
// result in again falls to the default and gives SmoothRotation. Step on a rotation ends there
// too.
Interpolation KLRKeyFormat::Adapt(Interpolation wanted) const {
  if (kind_ == KeyKind::Integer) return Interpolation::Step;
  if (kind_ != KeyKind::Euler && kind_ != KeyKind::Quaternion) return wanted;
  switch (wanted) {
    case Interpolation::CatmullRom: return Interpolation::CatmullRomRotation;
    case Interpolation::Tcb: return Interpolation::TcbRotation;
    default: return Interpolation::SmoothRotation;
  }
}

ComPtr<KLRInterpolator> KLRKeyFormat::MakeInterpolator(Interpolation interpolation) const {
  ComPtr<KLRInterpolator> interpolator = CreateInterpolator(interpolation);
  interpolator->SetFlag(interpolatorFlags_, true);
  return interpolator;
}

bool KLRKeyFormat::AddKey(float time, const std::optional<KeyValue>& value, uint32_t wnam, bool relative,
                          Interpolation interpolation) const {
  return AddKey(time, value, wnam, relative, *MakeInterpolator(interpolation));
}

bool KLRKeyFormat::AddKey(float time, const std::optional<KeyValue>& value, uint32_t wnam, bool relative,
                          KLRInterpolator& interpolator) const {
  const ComPtr<KLRNumericKey> key = CreateKey(relative);
  if (!key) return false;
  // Without a value the key keeps what its factory gave it, and Insert marks it as a capture key.
  if (value) key->SetValue(*value);
  return Insert(*key, time, wnam, value.has_value(), interpolator);
}

bool KLRKeyFormat::AddTextureKey(float time, KLRTexture* texture, uint32_t wnam) const {
  const ComPtr<KLRTxtKey> key = MakeObject<KLRTxtKey>();
  key->SetTexture(texture);
  // The interpolator made here does not get interpolatorFlags_.
  return Insert(*key, time, wnam, texture != nullptr, *MakeObject<KLRTxtInterpolator>());
}

bool KLRKeyFormat::AddCaptureKey(float time, uint32_t wnam) const {
  // The texture kind has no numeric factory, so CreateKey would give null and no key would be
  // added.
  if (kind_ == KeyKind::Texture) return AddTextureKey(time, nullptr, wnam);
  return AddKey(time, std::nullopt, wnam, false, Adapt(Interpolation::Linear));
}

bool KLRKeyFormat::Insert(KLRKey& key, float time, uint32_t wnam, bool hasValue, KLRInterpolator& interpolator) const {
  // Time, code and flags must be set before InsertKey, which places the key by its time and clones
  // it for further targets by its capture bit. The flags are replaced as a whole.
  key.SetTime(time);
  key.SetWnam(wnam);
  key.SetKeyFlags(hasValue ? 0 : KLRKey::kCaptureBit);
  return keys_.InsertKey(key, interpolator);
}

const KeyValue* KLRKeyFormat::GetKeyValue(int32_t index) const {
  KLRKey* key = keys_.GetKey(index);
  return key && key->AsNumeric() ? &key->AsNumeric()->GetValue() : nullptr;
}

}  // namespace dioramix
