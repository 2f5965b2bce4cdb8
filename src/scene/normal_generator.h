#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "component/unknown.h"
#include "foundation/point.h"

namespace dioramix {

/// A mesh on its way to a normal generator, and the normals on their way back.
struct NormalGenRequest {
  std::span<const Point3> positions;
  std::span<const uint32_t> faceIndices;  ///< Three for each face, unchecked.
  float creaseDegrees = 0;                ///< Faces that meet at a greater angle get separate normals.
  /// When not empty, decides in place of the angle: a mask for each face, and faces that share a bit are smooth.
  std::span<const uint32_t> groups;

  // The generator owns the results. They last until its next request or its release.

  /// Of unit length, along (B - A) x (C - A). Normal v belongs to vertex v; further normals follow those.
  std::span<const Point3> outNormals;
  std::span<const uint32_t> outNormalIndices;  ///< Three for each face.
  std::span<const Point3> outFaceNormals;      ///< In place of the two above: one for each face, for flat shading.
};

/// The outside component that computes the shading normals of a mesh. It is made anew for each mesh, on every frame
/// while the mesh deforms.
class INormalGenerator : public virtual IUnknown {
 public:
  static constexpr Guid kId{"479B2201-2AA1-11D4-A5E2-00105AE20BF6"};
  static constexpr std::string_view kClassPath = "Classes/Kalore/NormalGenerator";

  virtual ResultCode Generate(NormalGenRequest& request) = 0;
};

}  // namespace dioramix
