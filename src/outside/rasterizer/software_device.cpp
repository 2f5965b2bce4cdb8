#include "outside/rasterizer/software_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#include "foundation/cpu.h"
#include "imaging/device_context.h"
#include "outside/rasterizer/line_fill.h"
#include "outside/rasterizer/streaming_stores.h"
#include "scene/render/pixel_color.h"

namespace dioramix::raster {
namespace {

/// The share of its depth by which each unit of edge bias favours a line.
constexpr float kFavorPerBias = 0.005f;
constexpr float kFullLineWeight = 256;

Matrix34 Compose(Matrix34 matrix, const Point3& scale, const Point3& offset) {
  matrix.Scale(scale);
  matrix.Translate(offset);
  return matrix;
}

/// Filling this many pixels of a triangle takes about as long as a row that it reaches.
constexpr int64_t kPixelsForARow = 4;
/// Setting a triangle up takes about as long as filling this many rows: the draws of many small triangles cost far
/// more than their rows say.
constexpr int64_t kRowsForASetUp = 32;

/// The work of filling the survivors of a chunk, in rows: those that they reach, summed, those that need clipping
/// reaching all of the clip's, `kRowsForASetUp` for each, and one for every `kPixelsForARow` pixels that they may
/// cover.
int64_t WorkOf(const CulledChunk& chunk, const Rect& clip) {
  int64_t rows = chunk.pixels / kPixelsForARow + kRowsForASetUp * static_cast<int64_t>(chunk.survivorCount);
  for (size_t i = 0; i < chunk.survivorCount; ++i) {
    if ((chunk.survivors[i] & CulledChunk::kNeedsClipping) != 0) {
      rows += clip.Height();
    } else {
      rows += CulledChunk::EndRow(chunk.rows[i]) - CulledChunk::TopRow(chunk.rows[i]);
    }
  }
  return rows;
}

/// Widens `reach` to the strips of the clip that the survivors of a chunk may reach.
void AddStripsReached(const CulledChunk& chunk, const Rect& clip, StripRange& reach) {
  for (size_t i = 0; i < chunk.survivorCount; ++i) {
    if ((chunk.survivors[i] & CulledChunk::kNeedsClipping) != 0) {
      reach.Add({0, RowStrips::CountOf(clip) - 1});
    } else {
      reach.Add(RowStrips::OfRows(clip, CulledChunk::TopRow(chunk.rows[i]), CulledChunk::EndRow(chunk.rows[i])));
    }
  }
}

/// Writes the corners of the survivors of each chunk that `list` indexes, chunk after chunk, to `copy`, which holds
/// room for them all. Only the bands read the copy, once the fill is queued: it goes around this processor's cache.
void CopySurvivorCorners(Indices list, std::span<const CulledPart> chunks, uint32_t* copy) {
  for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
    const CulledChunk& culled = chunks[chunk].chunk;
    const uint32_t* const first = list.data() + 3 * chunk * CulledChunk::kMaxTriangles;
    for (size_t i = 0; i < culled.survivorCount; ++i, copy += 3) {
      const uint32_t* const corners = first + 3 * (culled.survivors[i] & ~CulledChunk::kNeedsClipping);
      for (size_t c = 0; c < 3; ++c) StreamStore(copy + c, corners[c]);
    }
  }
}

/// Numbers the survivors of each chunk by their place among its survivors, as their corners are copied.
void RenumberSurvivors(std::span<CulledPart> chunks) {
  for (CulledPart& part : chunks) {
    CulledChunk& culled = part.chunk;
    for (size_t i = 0; i < culled.survivorCount; ++i) {
      culled.survivors[i] = static_cast<uint32_t>(i) | (culled.survivors[i] & CulledChunk::kNeedsClipping);
    }
  }
}

/// The workers beside the caller for at most `threads` threads in all.
size_t WorkersFor(size_t threads) {
  if (threads == SoftwareDevice::kFitToProcessors) threads = static_cast<size_t>(std::max(CountAllowedProcessors(), 1));
  return std::min(threads, SoftwareDevice::kMostThreads) - 1;
}

}  // namespace

SoftwareDevice::SoftwareDevice(size_t threads) : SoftwareDevice(WorkersFor(threads), true) {}

SoftwareDevice::SoftwareDevice(EveryDrawInBands forced) : SoftwareDevice(forced.workers, false) {}

SoftwareDevice::SoftwareDevice(size_t workers, bool fitToWork) : bands_(workers, fitToWork) {
  KeepFragmentsForBands();
  for (BandFill& fill : fills_) fill.task = {this, &fill};
}

void SoftwareDevice::SetThreads(size_t threads) { SetWorkers(WorkersFor(threads), true); }

void SoftwareDevice::SetThreads(EveryDrawInBands forced) { SetWorkers(forced.workers, false); }

void SoftwareDevice::SetWorkers(size_t workers, bool fitToWork) {
  Settle();
  bands_.SetCount(workers, fitToWork);
  KeepFragmentsForBands();
}

void SoftwareDevice::KeepFragmentsForBands() {
  while (bandFragments_.size() < bands_.Count()) bandFragments_.push_back(std::make_unique<Fragments>());
}

bool SoftwareDevice::Create(int32_t width, int32_t height, int32_t /*bitsPerPixel*/) {
  Settle();
  return targets_.ResizeFrame(width, height);
}

SurfaceDesc* SoftwareDevice::GetSurfaceDesc() {
  Settle();
  return targets_.Color().valid ? &targets_.Color() : nullptr;
}

void SoftwareDevice::EndScene() {
  Settle();
  if (openScenes_ > 0 && --openScenes_ == 0) {
    stages_.EndScene();
    shading_.reset();
  }
}

void SoftwareDevice::ForgetTextures() {
  Settle();
  stages_.ForgetImages();
  shading_.reset();
}

bool SoftwareDevice::LockSurface() {
  Settle();
  return targets_.Color().valid;
}

bool SoftwareDevice::SetTarget(const SurfaceDesc& surface) {
  Settle();
  return targets_.Select(surface);
}

void SoftwareDevice::ReleaseTarget() {
  Settle();
  targets_.SelectFrame();
}

void SoftwareDevice::SetDepthTarget(const SurfaceDesc& surface) {
  Settle();
  targets_.LendDepth(surface);
}

const SurfaceDesc* SoftwareDevice::GetDepthTarget() {
  Settle();
  return targets_.Depth().valid ? &targets_.Depth() : nullptr;
}

void SoftwareDevice::SetBackImage(const SurfaceDesc* image) {
  Settle();
  if (image) {
    targets_.CopyColorFrom(*image);
  } else {
    targets_.ClearColor(ColorToPixel(GetBitsPerPixel(), backColor_));
  }
}

void SoftwareDevice::SetForeImage(const SurfaceDesc*) {
  Settle();
  targets_.ClearDepth();
}

void SoftwareDevice::PaintToDC(const DeviceContext& context) {
  Settle();
  const Rect& clip = targets_.Clip();
  if (!clip.IsEmpty()) context.StretchBlit(clip.Translated(origin_.x, origin_.y), targets_.Color(), clip);
}

void SoftwareDevice::SetProjectionScale(const Point3& scale) {
  projection_.scale = scale;
  UpdateProjection();
}

void SoftwareDevice::SetProjectionOffset(const Point3& offset) {
  projection_.offset = offset;
  UpdateProjection();
}

void SoftwareDevice::UpdateProjection() {
  object_.SetProjection({projection_.scale, projection_.offset + Point3{jitter_.x, jitter_.y, 0}});
}

std::optional<Box3> SoftwareDevice::ProjectBox(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                                               const Box3& box) const {
  return projection_.ProjectBox(Compose(matrix, scale, offset), box);
}

bool SoftwareDevice::TestRectVisible(const Rect& rect, float /*depth*/, bool /*forDrawing*/) const {
  // The question comes before SetZBuffer, so going by depth would drop objects that ignore it.
  return !targets_.Clip().IsEmpty() && rect.Overlaps(targets_.Clip());
}

void SoftwareDevice::ResetState() {
  Settle();
  state_ = {};
  stages_.EndScene();
  shading_.reset();
  stateValid_ = true;
}

void SoftwareDevice::SetState(RasterState id, uint32_t value) {
  if (state_.Get(id) != value) {
    state_.Set(id, value);
    shading_.reset();
  }
  if (id == RasterState::RecordHit) {
    Settle();
    picks_.RecordInFront(targets_.Color(), targets_.Clip());
  }
}

void SoftwareDevice::SetColor(const Point3& color) {
  // Equal colours, 0 and -0 among them, come to the same pixel.
  if (!(color == colorSet_)) colorSetPixel_ = ColorToRGB(color);
  colorSet_ = color;
  Change(&DrawState::color, colorSetPixel_);
}

void SoftwareDevice::SetStateFloat(RasterFloatState id, float value) {
  if (id == RasterFloatState::BumpStrength) Change(&DrawState::bumpStrength, value);
  if (id == RasterFloatState::MipBias) Change(&DrawState::mipBias, value);
}

void SoftwareDevice::SetTexture(const SurfaceDesc* surface, Flags<TextureHint> hints, TextureStage stage) {
  // A texture that shows the frame itself changes with every draw.
  if (surface && surface->bits == targets_.Color().bits) hints.Set(TextureHint::Changed);
  // A changed texture is made again in the place of its old image, which waiting lines may still read.
  if (surface && hints.Has(TextureHint::Changed)) Settle();
  if (stages_.Set(stage, surface, hints)) shading_.reset();
}

void SoftwareDevice::SetVertexPositions(std::span<const Point3> positions) { object_.SetPositions(positions); }

void SoftwareDevice::SetVertexNormals(std::span<const Point3> normals) { object_.SetNormals(normals); }

void SoftwareDevice::SetVertexTexCoords(std::span<const Point3> texCoords) { object_.SetTexCoords(texCoords); }

bool SoftwareDevice::SetObjectTransform(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                                        bool /*withinDepthLimit*/) {
  object_.SetTransform(Compose(matrix, scale, offset));
  faceFlags_.Clear();
  faceBase_ = 0;
  tallies_ = {};
  return object_.HasPositions();
}

MergeTarget SoftwareDevice::ColorTarget(const Shading& shading) const {
  const MergeMode colorMode = shading.IsOpaque() ? MergeMode::Replace : MergeMode::Blend;
  return {GetBitsPerPixel() == 8 ? MergeMode::LowerMask : colorMode, targets_.Color(), targets_.Depth()};
}

DrawCall SoftwareDevice::PrepareDraw(Primitive primitive) {
  const bool hasTexCoords = object_.HasTexCoords();
  if (!shading_ || shadingHasTexCoords_ != hasTexCoords) {
    shading_ = ChooseShading(state_, stages_, hasTexCoords);
    shadingHasTexCoords_ = hasTexCoords;
  }
  Shading shading = *shading_;
  const bool drawsLines = primitive == Primitive::Edges || shading.style == FillStyle::Edges;
  shading.smoothLines = drawsLines && state_.antiAlias;

  MergeTarget target = ColorTarget(shading);
  if (IsPicking()) {
    target = picks_.Target(targets_.Color(), targets_.Clip(), projection_.offset.z, state_.zBuffer);
  } else {
    target.testDepth = state_.zBuffer;
    target.writeDepth = state_.zBuffer && state_.fillMode;
    target.depthOffset = projection_.offset.z;
  }
  if (drawsLines) target.depthFavor = 1 + kFavorPerBias * state_.edgeBias;
  return {fragments_, shading, target, targets_.Clip(), object_.GetProjection()};
}

template <class Paint>
void SoftwareDevice::Draw(DrawCall& call, Paint paint) {
  MeshPipeline pipeline(object_, state_.frontSide, call);
  paint(pipeline);
  call.Flush();
  tallies_[state_.frontSide] += pipeline.GetTally();
  if (IsPicking() && call.anyPassed) picks_.Record();
}

void SoftwareDevice::DrawTriangles(Indices positions, Indices normals, Indices texCoords) {
  const CornerIndices corners = CornerIndices::From(positions, normals, texCoords);
  DrawCall call = PrepareDraw(Primitive::Faces);
  // Resting bands leave all to this thread, which then needs no copies.
  if (DrawsInBands() && call.shading.style == FillStyle::Solid && !bands_.TakeResting()) {
    return DrawTrianglesInBands(call, corners);
  }
  Settle();
  Draw(call, [&](MeshPipeline& pipeline) { pipeline.DrawTriangles(corners, &faceFlags_, faceBase_); });
}

void SoftwareDevice::DrawTrianglesInBands(DrawCall& call, const CornerIndices& corners) {
  // The faces' sides and the tally are wanted at once, and clipping reads the caller's positions, which may change
  // once this returns.
  MeshPipeline pipeline(object_, state_.frontSide, call);
  const size_t chunks = (corners.Count() / 3 + CulledChunk::kMaxTriangles - 1) / CulledChunk::kMaxTriangles;
  SpareStorage(culled_, chunks);
  culled_.resize(chunks);
  int64_t work = 0;
  size_t survivors = 0;
  bool anyClipped = false;
  for (size_t chunk = 0; chunk < chunks; ++chunk) {
    const CornerIndices part = ChunkOf(corners, chunk);
    CulledPart& culled = culled_[chunk];
    pipeline.Cull(part, culled.chunk, tallies_[state_.frontSide]);
    pipeline.SettleClipped(part, culled, tallies_[state_.frontSide]);
    faceFlags_.Write(faceBase_ + chunk * CulledChunk::kMaxTriangles, part.Count() / 3, culled.chunk.facing);
    work += WorkOf(culled.chunk, call.clip);
    survivors += culled.chunk.survivorCount;
    anyClipped = anyClipped || culled.chunk.anyNeedsClipping;
  }

  // A small draw is readied to wait among the lines, and so needs neither a fill of its own nor the object's records:
  // the small draws of a view of many objects go to the bands together.
  if (!anyClipped && survivors <= kMostSurvivorsToWait) return QueueTriangles(pipeline, corners, survivors, work, call);

  // Work too small to share, while the bands hold nothing that could add up with it to work worth waking for, is
  // filled here at once, as one band would, from the caller's own lists and with the caller's own call.
  if (bands_.TakeAtOnce(work + waiting_.work)) {
    FlushAccumulation();
    if (!waiting_.IsEmpty()) DrawWaiting();
    for (size_t chunk = 0; chunk < chunks; ++chunk) pipeline.FillSurvivors(ChunkOf(corners, chunk), culled_[chunk]);
    return call.Flush();
  }

  const Indices lists[] = {corners.positions, corners.normals, corners.texCoords};
  const auto bytes = static_cast<int64_t>(std::size(lists) * 3 * survivors * sizeof(uint32_t) +
                                          chunks * sizeof(CulledPart) + object_.CountRecords() * sizeof(VertexRecord));
  BandFill& fill = TakeFill(bytes);
  // The fill holds the corners of the survivors alone, chunk after chunk, and each survivor is renumbered to its
  // place among those of its chunk. Lists that are the same list are copied once. A copy keeps the size of the
  // largest draw that it has held, so that it is not cleared before it is written.
  size_t listOf[std::size(lists)];
  size_t distinct = 0;
  for (size_t i = 0; i < std::size(lists); ++i) {
    const auto same = std::find_if(lists, lists + i, [&](Indices earlier) {
      return earlier.data() == lists[i].data() && earlier.size() == lists[i].size();
    });
    if (same != lists + i) {
      listOf[i] = listOf[same - lists];
      continue;
    }
    listOf[i] = distinct;
    std::vector<uint32_t>& copy = fill.indices[distinct++];
    SpareStorage(copy, 3 * survivors);
    if (copy.size() < 3 * survivors) copy.resize(3 * survivors);
    CopySurvivorCorners(lists[i], culled_, copy.data());
  }
  RenumberSurvivors(culled_);
  const auto copyOf = [&](size_t list) { return Indices{fill.indices[listOf[list]].data(), 3 * survivors}; };
  fill.corners = {copyOf(0), copyOf(1), copyOf(2)};
  fill.call.emplace(call);
  fill.pipeline.emplace(pipeline, *fill.call);
  fill.chunks.swap(culled_);
  fill.reach = StripRange::None();
  for (const CulledPart& part : fill.chunks) AddStripsReached(part.chunk, call.clip, fill.reach);
  QueueFill(fill, work);
  object_.KeepRecords(*fill.ticket);
}

SoftwareDevice::BandFill& SoftwareDevice::TakeFill(int64_t bytes) {
  // The draws in hand are waited for from the oldest while they and this one would hold too much, or while the next
  // fill is still in hand.
  const auto letGoOfDone = [this] {
    for (; oldestFill_ != nextFill_; ++oldestFill_) {
      const BandFill& oldest = fills_[oldestFill_ % fills_.size()];
      if (oldest.ticket && !bands_.IsDone(*oldest.ticket)) break;
      bytesInHand_ -= oldest.bytes;
    }
  };
  letGoOfDone();
  // Taken in turn, a draw this large would leave storage of its size behind in every fill. It takes the first once the
  // draws in hand are done, so that the large draws of a frame, one after another, share one fill's storage.
  if (bytes > kMostBytesInHand / static_cast<int64_t>(fills_.size())) {
    FinishBands();
    letGoOfDone();
    oldestFill_ = nextFill_ = 0;
  }
  while (oldestFill_ != nextFill_ &&
         (nextFill_ - oldestFill_ == fills_.size() || bytesInHand_ + bytes > kMostBytesInHand)) {
    bands_.Wait(*fills_[oldestFill_ % fills_.size()].ticket);
    letGoOfDone();
  }
  BandFill& fill = fills_[nextFill_++ % fills_.size()];
  fill.bytes = bytes;
  fill.waiting.lines.count = 0;
  fill.waiting.triangles.count = 0;
  bytesInHand_ += bytes;
  return fill;
}

void SoftwareDevice::QueueFill(BandFill& fill, int64_t work) {
  FlushAccumulation();
  HandWaitingToBands(fill.waiting);
  waiting_.Clear();
  StripRange reach = fill.waiting.reach;
  if (fill.call) reach.Add(fill.reach);
  fill.ticket = bands_.Queue(fill.task, work + fill.waiting.work, bands_.BandsOf(reach));
}

void SoftwareDevice::HandWaitingToBands(FillWaiting& fill) {
  if (waiting_.lines.count > 0) ring_.nextLine = waiting_.lines.first + waiting_.lines.count;
  if (waiting_.triangles.count > 0) ring_.nextTriangle = waiting_.triangles.first + waiting_.triangles.count;
  // Swapped, since the fill's own were read by bands that are done with it, and not written.
  std::swap(fill, waiting_);
  FinishStreaming();
}

SoftwareDevice::RingPiece SoftwareDevice::TakeRingPiece(size_t next, size_t size, RingPiece FillWaiting::*piece) {
  if (ring_.lines.empty()) {
    ring_.lines.resize(WaitingRing::kLines);
    ring_.lineStrips.resize(WaitingRing::kLines);
    ring_.triangles.Resize(WaitingRing::kTriangles);
    ring_.triangleStrips.resize(WaitingRing::kTriangles);
  }
  const RingPiece room = {next + kMostQueuedLines <= size ? next : 0, kMostQueuedLines};
  for (size_t i = oldestFill_; i != nextFill_; ++i) {
    const BandFill& held = fills_[i % fills_.size()];
    if ((held.waiting.*piece).Overlaps(room)) bands_.Wait(*held.ticket);
  }
  return {room.first, 0};
}

void SoftwareDevice::FillBand(const BandFill& fill, size_t band, const RowStrips& strips) noexcept {
  // What waited comes first.
  DrawWaitingIn(fill.waiting, band, strips);
  FillTrianglesOf(fill, band, strips);
}

void SoftwareDevice::FillTrianglesOf(const BandFill& fill, size_t band, const RowStrips& strips) noexcept {
  // Draws that reach none of the band's strips are passed over.
  if (!fill.call || !strips.TakesAny(fill.reach)) return;
  DrawCall own = fill.call->InBand(FragmentsOf(band), strips);
  MeshPipeline pipeline(*fill.pipeline, own);
  size_t first = 0;
  for (const CulledPart& part : fill.chunks) {
    const size_t count = 3 * part.chunk.survivorCount;
    pipeline.FillSurvivors(fill.corners.Slice(first, count), part);
    first += count;
  }
  own.Flush();
}

void SoftwareDevice::DrawSegments(Indices quads) {
  Settle();
  DrawCall call = PrepareDraw(Primitive::Faces);
  Draw(call, [&](MeshPipeline& pipeline) { pipeline.DrawQuads(quads); });
}

void SoftwareDevice::ClassifyFaces(Indices positions) {
  DrawCall nowhere = {.fragments = fragments_, .projection = object_.GetProjection()};
  MeshPipeline(object_, state_.frontSide, nowhere)
      .DrawTriangles(CornerIndices::From(positions), &faceFlags_, faceBase_);
}

/// Whether most faces of the side that edges belong to had their normals turned. An open surface seen from behind
/// shows only the other side.
bool SoftwareDevice::NormalsWereTurned() const {
  const NormalTally& tally = tallies_[tallies_[state_.frontSide].faces > 0 ? state_.frontSide : !state_.frontSide];
  return 2 * tally.turned > tally.faces;
}

void SoftwareDevice::DrawEdges(Indices positions, Indices normals, Indices texCoords) {
  const CornerIndices ends = CornerIndices::From(positions, normals, texCoords);
  DrawCall call = PrepareDraw(Primitive::Edges);
  if (!DrawsInBands() || call.shading.style == FillStyle::Vertices || bands_.TakeResting()) {
    Settle();
    return Draw(call, [&](MeshPipeline& pipeline) { pipeline.DrawEdges(ends, NormalsWereTurned()); });
  }
  // Each line is readied here, once, and filled by the bands that it reaches, before the next triangles.
  const MeshPipeline pipeline(object_, state_.frontSide, call);
  pipeline.ForEachReadyLine(ends, NormalsWereTurned(), [&](const QueuedLine& line) {
    QueueLine(line, call.clip);
    // A fill holds no more lines than this, and so the lines of a long draw go to the bands in parts.
    if (waiting_.lines.count == kMostQueuedLines) QueueWaitingDraw(call, std::nullopt);
  });
  QueueWaitingDraw(call, std::nullopt);
}

void SoftwareDevice::QueueLine(const QueuedLine& line, const Rect& clip) {
  const auto [low, high] = std::minmax(line[0].screen.y, line[1].screen.y);
  if (!(high + kLineRowReach >= static_cast<float>(clip.top) &&
        low - kLineRowReach < static_cast<float>(clip.bottom))) {
    return;
  }
  RingPiece& lines = waiting_.lines;
  if (lines.count == 0) lines = TakeRingPiece(ring_.nextLine, WaitingRing::kLines, &FillWaiting::lines);
  const size_t at = lines.first + lines.count++;
  StreamCopy(&line, &line + 1, &ring_.lines[at]);
  const StripRange strips = StripsOfLine(clip, line[0].screen.y, line[1].screen.y);
  StreamStore(&ring_.lineStrips[at], strips);
  waiting_.undrawn.Add(strips);
  const float steps = std::max(std::abs(line[1].screen.x - line[0].screen.x), high - low);
  constexpr auto kMostSteps = static_cast<float>(BandWorkers::kWorkWorthWaking);
  waiting_.work += steps < kMostSteps ? static_cast<int64_t>(steps) : BandWorkers::kWorkWorthWaking;
}

void SoftwareDevice::QueueTriangles(const MeshPipeline& pipeline, const CornerIndices& corners, size_t survivors,
                                    int64_t work, const DrawCall& call) {
  if (survivors == 0) return;
  RingPiece& triangles = waiting_.triangles;
  if (triangles.count + survivors > kMostQueuedLines) QueueWaiting();
  if (triangles.count == 0) {
    triangles = TakeRingPiece(ring_.nextTriangle, WaitingRing::kTriangles, &FillWaiting::triangles);
  }
  for (size_t chunk = 0; chunk < culled_.size(); ++chunk) {
    const CulledChunk& culled = culled_[chunk].chunk;
    const size_t at = triangles.first + triangles.count;
    pipeline.ReadySurvivors(ChunkOf(corners, chunk), culled, ring_.triangles, at);
    for (size_t i = 0; i < culled.survivorCount; ++i) {
      const uint32_t rows = culled.rows[i];
      const StripRange strips = RowStrips::OfRows(call.clip, CulledChunk::TopRow(rows), CulledChunk::EndRow(rows));
      StreamStore(&ring_.triangleStrips[at + i], strips);
      waiting_.undrawn.Add(strips);
    }
    triangles.count += culled.survivorCount;
  }
  waiting_.work += work;
  QueueWaitingDraw(call, pipeline.Form());
}

void SoftwareDevice::QueueWaitingDraw(const DrawCall& call, std::optional<TriangleForm> triangles) {
  // A band fills draws one after another that fill alike in one go. The surfaces, the most of a call to compare, are
  // known to be the same while the targets are of the same generation.
  std::vector<QueuedDraw>& draws = waiting_.draws;
  const size_t endLine = waiting_.lines.count, endTriangle = waiting_.triangles.count;
  const DrawReach reach = {waiting_.undrawn, static_cast<uint32_t>(endLine), static_cast<uint32_t>(endTriangle)};
  if (!draws.empty() && draws.back().triangles == triangles && draws.back().targets == targets_.Generation() &&
      draws.back().call.FillsAsOnSameSurfaces(call)) {
    draws.back().endLine = endLine;
    draws.back().endTriangle = endTriangle;
    DrawReach& last = waiting_.reaches.back();
    last.strips.Add(reach.strips);
    last.endLine = reach.endLine;
    last.endTriangle = reach.endTriangle;
  } else if (draws.empty() ? endLine + endTriangle > 0
                           : endLine + endTriangle > draws.back().endLine + draws.back().endTriangle) {
    draws.emplace_back(call, endLine, endTriangle, targets_.Generation(), triangles);
    waiting_.reaches.push_back(reach);
  }
  waiting_.reach.Add(waiting_.undrawn);
  waiting_.undrawn = StripRange::None();
  if (endLine >= kMostQueuedLines || endTriangle >= kMostQueuedLines) QueueWaiting();
}

void SoftwareDevice::QueueWaiting() {
  BandFill& fill = TakeFill(0);
  fill.call.reset();
  fill.pipeline.reset();
  QueueFill(fill, 0);
}

void SoftwareDevice::FinishDrawing() {
  if (!waiting_.IsEmpty()) QueueWaiting();
  FinishBands();
}

void SoftwareDevice::Settle() {
  FinishDrawing();
  FlushAccumulation();
}

void SoftwareDevice::FlushAccumulation() {
  if (!accumulation_.HasWaitingAdds()) return;
  FinishBands();
  accumulation_.Flush();
}

void SoftwareDevice::DrawWaiting() {
  const QueuedLine* const lines = ring_.lines.data() + waiting_.lines.first;
  size_t line = 0, triangle = 0;
  for (QueuedDraw& draw : waiting_.draws) {
    for (; line < draw.endLine; ++line) FillLineWithin(lines[line][0], lines[line][1], draw.call);
    if (draw.triangles) {
      FillReadyTriangles(ring_.triangles, waiting_.triangles.first + triangle, draw.endTriangle - triangle,
                         *draw.triangles, draw.call);
      triangle = draw.endTriangle;
    }
    draw.call.Flush();
  }
  waiting_.Clear();
}

void SoftwareDevice::DrawWaitingIn(const FillWaiting& waiting, size_t band, const RowStrips& strips) noexcept {
  if (!strips.TakesAny(waiting.reach)) return;
  const QueuedLine* const ends = ring_.lines.data() + waiting.lines.first;
  const StripRange* const lineReach = ring_.lineStrips.data() + waiting.lines.first;
  const StripRange* const triangleReach = ring_.triangleStrips.data() + waiting.triangles.first;
  Fragments& fragments = FragmentsOf(band);
  size_t line = 0, triangle = 0;
  for (size_t i = 0; i < waiting.draws.size(); ++i) {
    // Most draws have nothing in most bands.
    const DrawReach& reach = waiting.reaches[i];
    if (!strips.TakesAny(reach.strips)) {
      line = reach.endLine;
      triangle = reach.endTriangle;
      continue;
    }
    const QueuedDraw& draw = waiting.draws[i];
    DrawCall own = draw.call.InBand(fragments, strips);
    for (; line < reach.endLine; ++line) {
      if (strips.TakesAny(lineReach[line])) FillLineWithin(ends[line][0], ends[line][1], own);
    }
    if (draw.triangles) {
      const size_t from = triangle;
      const size_t first = waiting.triangles.first + from;
      // A draw within one strip, the band's, is the band's whole, as is every draw in one band: those of its
      // triangles that reach no row fill nothing.
      if (strips.Step() == 1 || reach.strips.first == reach.strips.last) {
        triangle = reach.endTriangle;
        FillReadyTriangles(ring_.triangles, first, triangle - from, *draw.triangles, own);
      } else {
        uint32_t numbers[kMostQueuedLines];
        size_t count = 0;
        for (; triangle < reach.endTriangle; ++triangle) {
          numbers[count] = static_cast<uint32_t>(triangle - from);
          count += strips.TakesAny(triangleReach[triangle]);
        }
        if (count > 0) {
          FillReadyTriangles(ring_.triangles, first, triangle - from, *draw.triangles, {numbers, count}, own);
        }
      }
    }
    own.Flush();
  }
}

void SoftwareDevice::DrawLine2D(float x0, float y0, float x1, float y1, uint32_t color, float weight) {
  if (IsPicking() || !IsFinite({x0, y0}) || !IsFinite({x1, y1})) return Settle();
  Shading shading = FlatShading(color, weight / kFullLineWeight);
  shading.smoothLines = true;
  // At q.z = 1, the default projection leaves x and y as they are.
  DrawCall call = {fragments_, shading, ColorTarget(shading), targets_.Clip(), Projection{}};
  ClipVertex from = {x0, y0, 1}, to = {x1, y1, 1};
  if (!DrawsInBands() || bands_.TakeResting()) {
    Settle();
    FillLine(from, to, call);
    return call.Flush();
  }
  // Lines over a picture wait among its draws, as its own lines do.
  if (ClipLine(from, to, call.projection)) {
    QueueLine({ScreenEnd::Of(from, call.projection), ScreenEnd::Of(to, call.projection)}, call.clip);
  }
  QueueWaitingDraw(call, std::nullopt);
}

Point3 SoftwareDevice::MakeJitter(const Point3& /*scale*/, uint32_t pass) const {
  const Point2 jitter = PassJitter(pass);
  return {jitter.x, jitter.y, 0};
}

void SoftwareDevice::SetJitter(const Point3& jitter) {
  jitter_ = {jitter.x, jitter.y};
  UpdateProjection();
}

void SoftwareDevice::AccumulateBand(float weight) {
  // The adds of a pass's bands wait until the frame is about to change or the sum is read, and are then done in one
  // call, which all bands share.
  FinishDrawing();
  if (targets_.IsFrameSelected()) accumulation_.Add(targets_.Frame(), targets_.Clip(), weight);
}

void SoftwareDevice::SetAccumulatedWeight(float weight) {
  Settle();
  if (targets_.IsFrameSelected()) accumulation_.Resolve(targets_.Frame(), targets_.Clip(), weight);
}

}  // namespace dioramix::raster
