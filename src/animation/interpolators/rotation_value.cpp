/*
 * Turns a key into an orientation, and writes a rotation in the form that a property takes.
 */
#include "animation/interpolators/rotation_value.h"

#include "animation/keys/numeric_key.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

// An angle of 90 stored in an old scene turns by about 90.09 degrees.
constexpr float kOldRadiansPerDegree = 0.017470747f;

}  // namespace

Quat KeyRotation(KLRKey& key, bool oldDegrees) {
  const KLRNumericKey* numeric = key.AsNumeric();
  // A key that is not numeric counts as having no components and falls through to the identity.
  switch (numeric ? numeric->GetComponentCount() : 0) {
    case 3:
      return Quat::FromEuler(numeric->GetEffectiveValue().ToPoint3() *
                             (oldDegrees ? kOldRadiansPerDegree : kRadiansPerDegree));
    case 4: return numeric->GetEffectiveValue().ToQuat();
    default: return {};
  }
}

bool QuatToValue(Bytes out, PropertyTypeCode type, const Quat& rotation) {
  // Tested before anything is written, so a refused rotation leaves `out` as it was.
  if (!IsFinite(KeyValue(rotation))) return false;
  switch (type) {
    case property_type::kQuat: return WriteValue(rotation, out);
    case property_type::kPoint3: return WriteValue(TransformParts::FromMatrix(rotation.ToMatrix()).rotation, out);
    case property_type::kMatrix: {
      // The caller must fill `out` with the present matrix first, as its translation is read back
      // from there.
      const std::optional<Matrix34> matrix = ReadValue<Matrix34>(out);
      return matrix && WriteValue(rotation.ToMatrix(matrix->Translation()), out);
    }
    default: return false;
  }
}

}  // namespace dioramix
