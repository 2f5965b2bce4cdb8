#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/current_object.h"
#include "outside/rasterizer/draw_call.h"
#include "outside/rasterizer/face_flag_set.h"
#include "outside/rasterizer/line_fill.h"
#include "outside/rasterizer/triangle_cull.h"
#include "outside/rasterizer/triangle_fill.h"

namespace dioramix::raster {

/// A line between two corners of the object, with what readying it takes from the object's records.
struct LineCorners {
  uint32_t indices[2];  ///< Of the ends' positions, which only some lines read from the object.
  uint32_t outcodes[2];
  /// With the screen positions of the records, which are what clipping and projecting finds for an end without
  /// outcodes.
  std::array<ScreenEnd, 2> ends;
};

/// A chunk of triangles after culling, and the polygons that clipping leaves of its survivors that needed it, in order.
struct CulledPart {
  CulledChunk chunk;
  std::vector<ClipPolygon> polygons;
};

/// Which way the triangles of a draw turn on the screen, and whether their corners have normals and texture
/// coordinates.
struct TriangleForm {
  bool clockwise = true;
  bool normals = false;
  bool texCoords = false;

  bool operator==(const TriangleForm&) const = default;
};

/// Triangles that read nothing from their object: for each, the records of its three corners, in each list that its
/// draw's shading reads. The lists keep the size that `Resize` gave them.
struct ReadyTriangles {
  std::vector<VertexRecord> positions;
  std::vector<VertexRecord> normals;
  std::vector<VertexRecord> texCoords;

  void Resize(size_t triangles) {
    positions.resize(3 * triangles);
    normals.resize(3 * triangles);
    texCoords.resize(3 * triangles);
  }
};

/// Fills those of the `count` ready triangles from `first` that `numbers` names, counted from the first. At most
/// `CulledChunk::kMaxTriangles`.
void FillReadyTriangles(const ReadyTriangles& ready, size_t first, size_t count, TriangleForm form, Indices numbers,
                        DrawCall& call);
/// The same for all of them, in order.
void FillReadyTriangles(const ReadyTriangles& ready, size_t first, size_t count, TriangleForm form, DrawCall& call);

/// Takes the primitives of one draw through the pipeline, as far as the draw's fragments.
class MeshPipeline {
 public:
  /// Faces are drawn on their front side, or else on their back.
  MeshPipeline(CurrentObject& object, bool frontSide, DrawCall& call);
  /// The pipeline of the same draw for `call`, which may fill only some of its rows. Both may run at once.
  MeshPipeline(const MeshPipeline& whole, DrawCall& call);

  /// With `flags`, writes the triangles' face flags from `faceBase` on.
  void DrawTriangles(const CornerIndices& corners, FaceFlagSet* flags = nullptr, size_t faceBase = 0);
  // Drawing a chunk of up to `CulledChunk::kMaxTriangles` goes in three steps. Each counts the turned normals of the
  // survivors it has settled, as filling them would.

  /// Culls the chunk, and counts the survivors that need no clipping.
  void Cull(const CornerIndices& corners, CulledChunk& chunk, NormalTally& tally) const;
  /// Settles the sides of the survivors that need clipping, drops those that turn away and clips the others. Reads the
  /// object's own positions.
  void SettleClipped(const CornerIndices& corners, CulledPart& culled, NormalTally& tally) const;
  void FillSurvivors(const CornerIndices& corners, const CulledPart& culled);
  /// Readies the survivors of a chunk that needs no clipping to be filled once the object has moved on: writes the
  /// records of their corners into `out` from triangle `first` on, in the lists that `Form` gives, around this
  /// processor's cache.
  void ReadySurvivors(const CornerIndices& corners, const CulledChunk& chunk, ReadyTriangles& out, size_t first) const;
  TriangleForm Form() const { return {clockwise_, mesh_.normals.count > 0, mesh_.texCoords.count > 0}; }
  void DrawQuads(Indices quads);
  /// A line has no face to say which way its normals should point: where they do not clearly point at the eye or away
  /// from it, `turnNormals` decides.
  void DrawEdges(const CornerIndices& ends, bool turnNormals);
  /// Calls `use(ends)` with the ends of each line that `DrawEdges` would fill, in order, as it fills them: clipped, and
  /// with their normals turned as `DrawEdges` turns them. Not for points.
  template <class Use>
  void ForEachReadyLine(const CornerIndices& ends, bool turnNormals, Use use) const;

  const NormalTally& GetTally() const { return tally_; }

 private:
  using Triangle = std::array<ClipVertex, 3>;

  std::optional<Triangle> GetTriangle(const CornerIndices& corners, size_t number) const;
  /// Empty when the draw fills no triangles, which leaves culling only to find their sides.
  Rect FillClip() const { return call_.shading.style == FillStyle::Solid ? call_.clip : Rect{}; }
  /// Those of `numbers`, which have survived in `chunk`.
  void FillSurvivorsIn(const CornerIndices& corners, const CulledPart& culled, Indices numbers);
  /// True if the triangle shows the side that is drawn.
  bool IsFacing(const Triangle& triangle) const;
  /// Calls `use(TriangleList, Indices)` with the polygon made a little mesh of its own, and the numbers of its
  /// triangles that survive culling in `clip`.
  template <class Use>
  void ForEachPiece(const ClipPolygon& polygon, const Rect& clip, Use use) const;
  void Outline(const CornerIndices& corners, const CulledChunk& chunk);
  /// Calls `use(LineCorners)` for each line of `ends` that has all it needs.
  template <class Use>
  void ForEachLine(const CornerIndices& ends, Use use) const;
  /// `ForEachLine` for a mesh that has normals if `kNormals`, and texture coordinates if `kTexCoords`.
  template <bool kNormals, bool kTexCoords, class Use>
  void ForEachLineWith(const CornerIndices& ends, Use& use) const;
  /// The ends of a line, clipped; none if nothing is left.
  std::optional<std::array<ScreenEnd, 2>> ReadyLine(const LineCorners& line, bool turnNormals) const;
  /// Turns the normals `a` and `b` of a line whose first end is at `q` in q space, if they point away from the eye,
  /// or if `turn` and they do not clearly point either way.
  static void OrientNormals(const Point3& q, Point3& a, Point3& b, const Point3& scale, bool turn);

  const CurrentObject& object_;
  DrawCall& call_;
  const ScreenMesh mesh_;  ///< Read-only once made, and so shared by the bands of a draw.
  const bool clockwise_;
  NormalTally tally_;
};

template <class Use>
void MeshPipeline::ForEachPiece(const ClipPolygon& polygon, const Rect& clip, Use use) const {
  static constexpr uint32_t kFan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7};
  if (polygon.count < 3) return;

  std::array<VertexRecord, ClipPolygon::kMaxCorners> positions, normals, texCoords;
  const auto count = static_cast<uint32_t>(polygon.count);
  for (size_t i = 0; i < count; ++i) {
    positions[i] = {polygon.corners[i].ToScreen(call_.projection)};
    normals[i] = {polygon.corners[i].normal};
    texCoords[i] = {polygon.corners[i].texCoord};
  }

  const ScreenMesh mesh = {{positions.data(), count},
                           mesh_.normals.count > 0 ? Records{normals.data(), count} : Records{},
                           {texCoords.data(), count}};
  const TriangleList fan = {mesh, CornerIndices::From({kFan, 3 * (polygon.count - 2)}), clockwise_};
  CulledChunk chunk;
  CullTriangles(mesh.positions, fan.corners.positions, clockwise_, clip, chunk);
  use(fan, Indices{chunk.survivors, chunk.survivorCount});
}

template <class Use>
void MeshPipeline::ForEachLine(const CornerIndices& ends, Use use) const {
  // Which lists the mesh has holds for all its lines, and is looked at once.
  const bool normals = mesh_.normals.count > 0;
  const bool texCoords = mesh_.texCoords.count > 0;
  if (normals && texCoords) return ForEachLineWith<true, true>(ends, use);
  if (normals) return ForEachLineWith<true, false>(ends, use);
  if (texCoords) return ForEachLineWith<false, true>(ends, use);
  ForEachLineWith<false, false>(ends, use);
}

template <bool kNormals, bool kTexCoords, class Use>
void MeshPipeline::ForEachLineWith(const CornerIndices& ends, Use& use) const {
  // Reads an end's value from a list that the mesh has; false if its index lies outside the list.
  const auto take = [](Records records, Indices indices, size_t corner, Point3& value) {
    const uint32_t index = indices[corner];
    if (index >= records.count) return false;
    value = records.data[index].value;
    return true;
  };
  // Made once for all the lines: one is used only once both its ends are written, and clearing it for each would cost
  // much of what readying it does.
  LineCorners line;
  for (size_t i = 0; i + 1 < ends.Count(); i += 2) {
    bool valid = true;
    for (size_t end = 0; end < 2; ++end) {
      const size_t corner = i + end;
      const uint32_t index = ends.positions[corner];
      const VertexRecord& screen = mesh_.positions[index];
      Point3 normal, texCoord;
      valid = (screen.outcodes & outcode::kInvalid) == 0 &&
              (!kNormals || take(mesh_.normals, ends.normals, corner, normal)) &&
              (!kTexCoords || take(mesh_.texCoords, ends.texCoords, corner, texCoord));
      if (!valid) break;
      line.indices[end] = index;
      line.outcodes[end] = screen.outcodes;
      line.ends[end] = {screen.value, normal, texCoord};
    }
    if (valid) use(line);
  }
}

template <class Use>
void MeshPipeline::ForEachReadyLine(const CornerIndices& ends, bool turnNormals, Use use) const {
  ForEachLine(ends, [&](const LineCorners& line) {
    if (const std::optional<std::array<ScreenEnd, 2>> ready = ReadyLine(line, turnNormals)) use(*ready);
  });
}

}  // namespace dioramix::raster
