#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "animation/keys/key_value.h"
#include "animation/keys/keys_animator.h"

namespace dioramix {

class KLRNumericKey;
class KLRTexture;

enum class Interpolation : FourCC {
  Step = "step"_cc,
  Linear = "line"_cc,
  CatmullRom = "curv"_cc,
  Tcb = "tcbs"_cc,
  SmoothRotation = "ikye"_cc,
  CatmullRomRotation = "crr"_cc,
  TcbRotation = "tcbr"_cc,
};

/// Any other code gives a linear one.
ComPtr<KLRInterpolator> CreateInterpolator(Interpolation interpolation);

/// What one kind of key consists of.
struct KeyKindInfo {
  KeyKind kind;
  std::string_view typeName;  ///< In a scene description.
  PropertyTypeCode valueType;
  std::string_view componentNames;  ///< One letter for each number of the value.
  ComPtr<KLRNumericKey> (*createAbsolute)();
  ComPtr<KLRNumericKey> (*createRelative)();
};

/// Null for KeyKind::None and unknown codes.
const KeyKindInfo* FindKeyKind(KeyKind kind);

/// "1D", "2D", "3D", "Int", "R3D", "QUAT", "RECT" or "Texture"; null for any other name.
const KeyKindInfo* FindKeyKind(std::string_view typeName);

/// Adds keys of one kind to an animator. Each Add operation answers whether the animator took the key.
class KLRKeyFormat {
 public:
  /// Each interpolator of a numeric key gets `interpolatorFlags`.
  KLRKeyFormat(KLRKeysAnimator& keys, KeyKind kind, Flags<InterpolatorFlag> interpolatorFlags = {})
      : keys_(keys), kind_(kind), interpolatorFlags_(interpolatorFlags) {}

  KLRKeysAnimator& GetKeys() const { return keys_; }

  /// Null unless the kind is numeric.
  ComPtr<KLRNumericKey> CreateKey(bool relative) const;

  /// The form that Linear, CatmullRom or Tcb takes for this kind: a rotation's for rotations, Step for integers.
  Interpolation Adapt(Interpolation wanted) const;

  ComPtr<KLRInterpolator> MakeInterpolator(Interpolation interpolation) const;

  /// Without a value it is a capture key, whose capture code is `wnam`.
  bool AddKey(float time, const std::optional<KeyValue>& value, uint32_t wnam = 0, bool relative = false,
              Interpolation interpolation = Interpolation::Linear) const;
  bool AddKey(float time, const std::optional<KeyValue>& value, uint32_t wnam, bool relative,
              KLRInterpolator& interpolator) const;

  /// Without a texture it is a capture key.
  bool AddTextureKey(float time, KLRTexture* texture, uint32_t wnam = 0) const;

  /// With the kind's plainest interpolation.
  bool AddCaptureKey(float time, uint32_t wnam = 0) const;

  /// The own value of one of the animator's keys; null out of range and for a texture.
  const KeyValue* GetKeyValue(int32_t index) const;

 private:
  bool Insert(KLRKey& key, float time, uint32_t wnam, bool hasValue, KLRInterpolator& interpolator) const;

  KLRKeysAnimator& keys_;
  KeyKind kind_;
  Flags<InterpolatorFlag> interpolatorFlags_;
};

}  // namespace dioramix
