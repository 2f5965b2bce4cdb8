/*
 * Takes the triangles, quads and lines of one draw from indexed corners to fill calls. Triangles
 * go in chunks: culling lists the survivors, those that need clipping are tested again and cut
 * into polygons, and filling then draws both kinds in their original order. Culling and settling
 * write only to what the caller passes in, so they can run apart from filling, but a chunk must be
 * settled before it is filled. Survivors can also be copied out, to be filled later without the
 * object. Quads are split into triangles first, and outlines are drawn as edges.
 */
#include "outside/rasterizer/mesh_pipeline.h"

#include <algorithm>
#include <array>
#include <utility>

#include "outside/rasterizer/streaming_stores.h"

namespace dioramix::raster {
namespace {

/// The numbers from 0 on, for the corners of ready triangles and for the triangles themselves.
constexpr auto kInOrder = [] {
  std::array<uint32_t, 3 * CulledChunk::kMaxTriangles> numbers{};
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint32_t>(i);
  return numbers;
}();

}  // namespace

// Corners lie in a row, so the indices just count up, and moving the start of each list makes
// `numbers` relative: with `first` 10, number 2 reads records 36 to 38.
void FillReadyTriangles(const ReadyTriangles& ready, size_t first, size_t count, TriangleForm form, Indices numbers,
                        DrawCall& call) {
  // `Resize` sizes all three lists, whether or not they are written, so only `form` can tell which
  // hold values. A count of 0 marks a list as absent.
  const auto records = [&](const std::vector<VertexRecord>& list, bool has) {
    return has ? Records{list.data() + 3 * first, static_cast<uint32_t>(3 * count)} : Records{};
  };
  const ScreenMesh mesh = {records(ready.positions, true), records(ready.normals, form.normals),
                           records(ready.texCoords, form.texCoords)};
  FillTriangles({mesh, CornerIndices::From({kInOrder.data(), 3 * count}), form.clockwise}, numbers, call);
}

void FillReadyTriangles(const ReadyTriangles& ready, size_t first, size_t count, TriangleForm form, DrawCall& call) {
  FillReadyTriangles(ready, first, count, form, {kInOrder.data(), count}, call);
}

// Drawing the back flips the winding: a front that is not clockwise, seen from behind, gives
// `false == false`, so clockwise.
MeshPipeline::MeshPipeline(CurrentObject& object, bool frontSide, DrawCall& call)
    : object_(object),
      call_(call),
      mesh_(object.GetMesh(call.shading)),
      clockwise_(object.FrontIsClockwise() == frontSide) {}

// The tally is not copied: what this pipeline counts stays apart from the count of `whole`.
MeshPipeline::MeshPipeline(const MeshPipeline& whole, DrawCall& call)
    : object_(whole.object_), call_(call), mesh_(whole.mesh_), clockwise_(whole.clockwise_) {}

void MeshPipeline::DrawTriangles(const CornerIndices& corners, FaceFlagSet* flags, size_t faceBase) {
  // Kept across chunks so that the polygons' storage is reused.
  CulledPart culled;
  const size_t total = corners.Count() / 3;
  for (size_t first = 0; first < total; first += CulledChunk::kMaxTriangles) {
    const size_t count = std::min(CulledChunk::kMaxTriangles, total - first);
    const CornerIndices part = corners.Slice(3 * first, 3 * count);
    Cull(part, culled.chunk, tally_);
    SettleClipped(part, culled, tally_);
    FillSurvivors(part, culled);
    if (call_.shading.style != FillStyle::Solid) Outline(part, culled.chunk);
    // Comes after settling, which adds the facing of clipped triangles. Triangle numbers restart
    // at 0 in each chunk, hence `faceBase + first`.
    if (flags) flags->Write(faceBase + first, count, culled.chunk.facing);
  }
}

void MeshPipeline::Cull(const CornerIndices& corners, CulledChunk& chunk, NormalTally& tally) const {
  CullTriangles(mesh_.positions, corners.positions, clockwise_, FillClip(), chunk);
  const TriangleList list = {mesh_, corners, clockwise_};
  // Survivors that need clipping are left out here, because `SettleClipped` counts their pieces
  // and they would otherwise count twice.
  if (!chunk.anyNeedsClipping) return CountTurnedNormals(list, {chunk.survivors, chunk.survivorCount}, call_, tally);

  uint32_t unclipped[CulledChunk::kMaxTriangles];
  size_t count = 0;
  for (size_t i = 0; i < chunk.survivorCount; ++i) {
    // Writes every survivor but moves on only past those without the flag, so the next one
    // overwrites a flagged one: 4, 7 (flagged), 9 leaves 4, 9.
    unclipped[count] = chunk.survivors[i];
    count += (chunk.survivors[i] & CulledChunk::kNeedsClipping) == 0;
  }
  CountTurnedNormals(list, {unclipped, count}, call_, tally);
}

void MeshPipeline::SettleClipped(const CornerIndices& corners, CulledPart& culled, NormalTally& tally) const {
  CulledChunk& chunk = culled.chunk;
  culled.polygons.clear();
  if (!chunk.anyNeedsClipping) return;
  // The list is packed in place. `kept` never passes `i`, so no entry is overwritten before it is
  // read.
  size_t kept = 0;
  for (size_t i = 0; i < chunk.survivorCount; ++i) {
    const uint32_t survivor = chunk.survivors[i];
    if ((survivor & CulledChunk::kNeedsClipping) != 0) {
      const uint32_t number = survivor & ~CulledChunk::kNeedsClipping;
      const std::optional<Triangle> triangle = GetTriangle(corners, number);
      if (!triangle || !IsFacing(*triangle)) continue;
      // Set before the test for an empty clip, since outlines and face flags need the side even
      // when nothing is filled.
      chunk.SetFacing(number);
      if (FillClip().IsEmpty()) continue;
      // Pushed even if clipping leaves too few corners to draw, so that each flagged survivor that
      // is kept has exactly one polygon.
      culled.polygons.push_back(ClipTriangle(*triangle, call_.projection));
      ForEachPiece(culled.polygons.back(), FillClip(),
                   [&](const TriangleList& fan, Indices numbers) { CountTurnedNormals(fan, numbers, call_, tally); });
    }
    chunk.survivors[kept] = survivor;
    chunk.rows[kept++] = chunk.rows[i];
  }
  chunk.survivorCount = kept;
}

void MeshPipeline::DrawQuads(Indices quads) {
  std::array<uint32_t, 3 * CulledChunk::kMaxTriangles> triangles;
  size_t count = 0;
  // Empties the buffer as it hands it over. Each quad adds six indices, so the test for a full
  // buffer relies on `kMaxTriangles` being even.
  const auto flush = [&] { DrawTriangles(CornerIndices::From({triangles.data(), std::exchange(count, 0)})); };
  const auto isInvalid = [this](uint32_t index) { return (mesh_.positions[index].outcodes & outcode::kInvalid) != 0; };

  for (; quads.size() >= 4; quads = quads.subspan(4)) {
    // One invalid corner drops the whole quad, even the half that does not use it.
    if (std::any_of(quads.begin(), quads.begin() + 4, isInvalid)) continue;
    for (const size_t corner : {0, 1, 2, 0, 2, 3}) triangles[count++] = quads[corner];
    if (count == triangles.size()) flush();
  }
  flush();
}

void MeshPipeline::DrawEdges(const CornerIndices& ends, bool turnNormals) {
  if (call_.shading.style != FillStyle::Vertices) {
    return ForEachReadyLine(ends, turnNormals,
                            [&](const std::array<ScreenEnd, 2>& line) { FillLineWithin(line[0], line[1], call_); });
  }
  // A pair with an unusable end draws neither point, and an odd last index is ignored. A corner
  // shared by two edges gets a point from each.
  for (size_t i = 0; i + 1 < ends.Count(); i += 2) {
    const std::optional<ClipVertex> a = object_.GetCorner(mesh_, ends, i);
    const std::optional<ClipVertex> b = object_.GetCorner(mesh_, ends, i + 1);
    if (!a || !b) continue;
    FillPoint(*a, call_);
    FillPoint(*b, call_);
  }
}

std::optional<std::array<ScreenEnd, 2>> MeshPipeline::ReadyLine(const LineCorners& line, bool turnNormals) const {
  const bool lit = call_.shading.IsLit();
  const auto toQ = [&](size_t end) { return object_.ToQ().TransformPoint(object_.GetPosition(line.indices[end])); };
  // Only turning the normals of a lit line by its first end needs an end in q space, unless the line is clipped.
  if ((line.outcodes[0] | line.outcodes[1]) == 0) {
    std::array<ScreenEnd, 2> ready = line.ends;
    if (lit) OrientNormals(toQ(0), ready[0].normal, ready[1].normal, call_.projection.scale, turnNormals);
    return ready;
  }
  const Point3 q[2] = {toQ(0), toQ(1)};
  ClipVertex ends[2] = {{q[0].x, q[0].y, q[0].z, line.ends[0].normal, line.ends[0].texCoord},
                        {q[1].x, q[1].y, q[1].z, line.ends[1].normal, line.ends[1].texCoord}};
  // Uses the first end as it was before clipping, so a line's normals turn the same way whether or
  // not it is clipped.
  if (lit) OrientNormals(q[0], ends[0].normal, ends[1].normal, call_.projection.scale, turnNormals);
  if (!ClipLine(ends[0], ends[1], call_.projection)) return std::nullopt;
  return std::array{ScreenEnd::Of(ends[0], call_.projection), ScreenEnd::Of(ends[1], call_.projection)};
}

std::optional<MeshPipeline::Triangle> MeshPipeline::GetTriangle(const CornerIndices& corners, size_t number) const {
  Triangle triangle;
  for (size_t i = 0; i < triangle.size(); ++i) {
    const std::optional<ClipVertex> corner = object_.GetCorner(mesh_, corners, 3 * number + i);
    if (!corner) return std::nullopt;
    triangle[i] = *corner;
  }
  return triangle;
}

void MeshPipeline::FillSurvivors(const CornerIndices& corners, const CulledPart& culled) {
  const CulledChunk& chunk = culled.chunk;
  const RowStrips& strips = call_.strips;
  if (strips.Step() == 1) return FillSurvivorsIn(corners, culled, {chunk.survivors, chunk.survivorCount});

  // The fill leaves out the rows of other bands. Most triangles reach one strip or two, so those that reach none of
  // this band's are left out first.
  const Rect& clip = call_.clip;
  uint32_t inBand[CulledChunk::kMaxTriangles + kMaxLanes];
  size_t bandCount = 0;
  for (size_t i = 0; i < chunk.survivorCount; ++i) {
    const uint32_t rows = chunk.rows[i];
    const bool reaches = strips.TakesAny(RowStrips::OfRows(clip, CulledChunk::TopRow(rows), CulledChunk::EndRow(rows)));
    inBand[bandCount] = chunk.survivors[i];
    // Survivors that need clipping stay whatever rows they reach: `FillSurvivorsIn` takes one
    // polygon for each, and leaving one out would pair the later ones with the wrong polygons.
    bandCount += reaches || (chunk.survivors[i] & CulledChunk::kNeedsClipping) != 0;
  }
  FillSurvivorsIn(corners, culled, {inBand, bandCount});
}

void MeshPipeline::FillSurvivorsIn(const CornerIndices& corners, const CulledPart& culled, Indices numbers) {
  const TriangleList list = {mesh_, corners, clockwise_};
  const auto needsClipping = [](uint32_t number) { return (number & CulledChunk::kNeedsClipping) != 0; };

  // Every survivor that needs clipping is among `numbers`, and has a polygon, in the same order.
  const ClipPolygon* polygon = culled.polygons.data();
  const uint32_t* next = numbers.data();
  const uint32_t* const end = next + numbers.size();
  while (next != end) {
    // Splits the numbers into runs at each flagged one: 1, 2, 5 (flagged), 6 fills 1 and 2, then
    // the polygon of 5, then 6. Two flagged in a row give an empty run between them.
    const uint32_t* const clipped = culled.chunk.anyNeedsClipping ? std::find_if(next, end, needsClipping) : end;
    FillTriangles(list, {next, clipped}, call_);
    if (clipped == end) break;

    if (!FillClip().IsEmpty()) {
      ForEachPiece(*polygon++, FillClip(),
                   [this](const TriangleList& fan, Indices numbers) { FillTriangles(fan, numbers, call_); });
    }
    next = clipped + 1;
  }
}

void MeshPipeline::ReadySurvivors(const CornerIndices& corners, const CulledChunk& chunk, ReadyTriangles& out,
                                  size_t first) const {
  const auto copy = [&](Records records, Indices indices, std::vector<VertexRecord>& to) {
    if (records.count == 0) return;
    VertexRecord* next = to.data() + 3 * first;
    for (size_t i = 0; i < chunk.survivorCount; ++i) {
      // The survivor is used as a plain number, so a `kNeedsClipping` flag would send this far
      // outside the indices. `out` must already have room for `first` plus the survivors.
      const uint32_t* const corner = indices.data() + 3 * size_t{chunk.survivors[i]};
      for (size_t c = 0; c < 3; ++c) StreamStore(next++, records[corner[c]]);
    }
  };
  copy(mesh_.positions, corners.positions, out.positions);
  copy(mesh_.normals, corners.normals, out.normals);
  copy(mesh_.texCoords, corners.texCoords, out.texCoords);
}

// A turn of exactly zero faces neither way, so a triangle seen edge-on is dropped for both
// windings.
bool MeshPipeline::IsFacing(const Triangle& triangle) const {
  const double turn = ScreenTurn(triangle);
  return clockwise_ ? turn > 0 : turn < 0;
}

void MeshPipeline::Outline(const CornerIndices& corners, const CulledChunk& chunk) {
  // Goes by the facing of all the chunk's triangles rather than its survivors, as the clip for
  // filling is empty in the styles that outline.
  for (size_t number = 0; number < corners.Count() / 3; ++number) {
    if (!chunk.IsFacing(number)) continue;
    const Indices corner = corners.positions.subspan(3 * number, 3);
    const uint32_t sides[] = {corner[0], corner[1], corner[1], corner[2], corner[2], corner[0]};
    DrawEdges(CornerIndices::From(sides), false);
  }
}

void MeshPipeline::OrientNormals(const Point3& q, Point3& a, Point3& b, const Point3& scale, bool turn) {
  constexpr float kClearCosine = 0.7f;
  const double eyeX = double{q.x} / scale.x, eyeY = double{q.y} / scale.y, eyeZ = double{q.z} / scale.z;
  const Point3 normal = a + b;
  const double away = normal.x * eyeX + normal.y * eyeY + normal.z * eyeZ;
  const double squaredLengths = Dot(normal, normal) * (eyeX * eyeX + eyeY * eyeY + eyeZ * eyeZ);
  // Comparing squares avoids a root: the test holds when the cosine between normal and line of
  // sight is beyond 0.7 either way. At 0.8 both normals turn, at -0.8 neither does, and at 0.3
  // `turn` decides, as it does when the two normals cancel out.
  if (away * away > kClearCosine * kClearCosine * squaredLengths ? away > 0 : turn) {
    a = -a;
    b = -b;
  }
}

}  // namespace dioramix::raster
