#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "outside/rasterizer/current_object.h"
#include "outside/rasterizer/draw_call.h"
#include "outside/rasterizer/face_flag_set.h"
#include "outside/rasterizer/triangle_cull.h"
#include "outside/rasterizer/triangle_fill.h"

namespace dioramix::raster {

/// Takes the primitives of one draw through the pipeline, as far as the draw's fragments.
class MeshPipeline {
 public:
  /// Faces are drawn on their front side, or else on their back.
  MeshPipeline(CurrentObject& object, bool frontSide, DrawCall& call);

  /// With `flags`, writes the triangles' face flags from `faceBase` on.
  void DrawTriangles(const CornerIndices& corners, FaceFlagSet* flags = nullptr, size_t faceBase = 0);
  void DrawQuads(Indices quads);
  /// A line has no face to say which way its normals should point: where they do not clearly point at the eye or away
  /// from it, `turnNormals` decides.
  void DrawEdges(const CornerIndices& ends, bool turnNormals);

  const NormalTally& GetTally() const { return tally_; }

 private:
  using Triangle = std::array<ClipVertex, 3>;

  std::optional<Triangle> GetTriangle(const CornerIndices& corners, size_t number) const;
  void FillSurvivors(const CornerIndices& corners, CulledChunk& chunk);
  /// True if the triangle shows the side that is drawn.
  bool FillClipped(const CornerIndices& corners, size_t number);
  void FillPolygon(const ClipPolygon& polygon);
  void Outline(const CornerIndices& corners, const CulledChunk& chunk);
  void OrientNormals(ClipVertex& a, ClipVertex& b, bool turn) const;

  const CurrentObject& object_;
  DrawCall& call_;
  const ScreenMesh mesh_;
  const bool clockwise_;
  /// Empty when the draw fills no triangles, which leaves culling only to find their sides.
  const Rect fillClip_;
  NormalTally tally_;
};

}  // namespace dioramix::raster
