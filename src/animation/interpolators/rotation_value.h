#pragma once

#include "animation/keys/key.h"
#include "component/property_type.h"
#include "foundation/quat.h"

namespace dioramix {

/// The orientation that a key stands for: three components are Euler angles in degrees, four a quaternion, and
/// anything else the identity. `oldDegrees` makes angles 0.1% larger, which scenes up to version 3 rely on.
Quat KeyRotation(KLRKey& key, bool oldDegrees);

/// Writes a rotation as a 'quat', as a '3dpt' of Euler angles in radians, or into an 'mx34', whose translation stays.
/// False for other types, for an `out` of the wrong size, and for a rotation that is not finite.
bool QuatToValue(Bytes out, PropertyTypeCode type, const Quat& rotation);

/// The property that takes what QuatToValue gives in place of `id`: 'rot_' is in degrees, 'rrot' in radians.
constexpr FourCC RadianPropertyFor(FourCC id) { return id == "rot_"_cc ? "rrot"_cc : id; }

}  // namespace dioramix
