#pragma once

#include "animation/keys/key_format.h"
#include "animation/keys/keys_animator.h"

namespace dioramix {

/// A keys animator that starts with a key kind and the value type that goes with it.
class TypedKeysAnimator : public KLRKeysAnimator {
 public:
  /// FindKeyKind gives the argument for a type's name in a scene description.
  explicit TypedKeysAnimator(const KeyKindInfo& info) {
    SetKeyKind(info.kind);
    SetValueType(info.valueType);
  }
};

template <KeyKind kKind>
class KeysAnimatorOf final : public TypedKeysAnimator {
 public:
  KeysAnimatorOf() : TypedKeysAnimator(*FindKeyKind(kKind)) {}
};

using KLR1RealKeysAnimator = KeysAnimatorOf<KeyKind::Real>;
using KLR2RealKeysAnimator = KeysAnimatorOf<KeyKind::Point2>;
using KLR3RealKeysAnimator = KeysAnimatorOf<KeyKind::Point3>;
using KLRIntKeysAnimator = KeysAnimatorOf<KeyKind::Integer>;
using KLRRotKeysAnimator = KeysAnimatorOf<KeyKind::Euler>;
using KLRQuatKeysAnimator = KeysAnimatorOf<KeyKind::Quaternion>;
using KLRRectKeysAnimator = KeysAnimatorOf<KeyKind::Rect>;
using KLRTimelineKeysAnimator = KeysAnimatorOf<KeyKind::Texture>;

}  // namespace dioramix
