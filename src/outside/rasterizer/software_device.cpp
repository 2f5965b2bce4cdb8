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

SoftwareDevice::SoftwareDevice(size_t workers, bool fitToWork) : bands_(workers, fitToWork) { KeepFragmentsForBands(); }

void SoftwareDevice::SetThreads(size_t threads) { SetWorkers(WorkersFor(threads), true); }

void SoftwareDevice::SetThreads(EveryDrawInBands forced) { SetWorkers(forced.workers, false); }

uint32_t SoftwareDevice::TakeBandsThatFilled() {
  // Once the bands are done, what they wrote is seen here.
  FinishDrawing();
  return bandsThatFilled_.exchange(0, std::memory_order_relaxed);
}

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
  if (bands_.TakeAtOnce(work + draws_.WaitingWork())) {
    accumulation_.FlushOnceDrawn();
    if (draws_.IsWaiting()) draws_.DrawWaitingHere();
    for (size_t chunk = 0; chunk < chunks; ++chunk) pipeline.FillSurvivors(ChunkOf(corners, chunk), culled_[chunk]);
    return call.Flush();
  }
  QueueFill(call, pipeline, corners, survivors, work);
}

void SoftwareDevice::QueueFill(const DrawCall& call, const MeshPipeline& pipeline, const CornerIndices& corners,
                               size_t survivors, int64_t work) {
  const Indices lists[] = {corners.positions, corners.normals, corners.texCoords};
  const auto bytes =
      static_cast<int64_t>(std::size(lists) * 3 * survivors * sizeof(uint32_t) + culled_.size() * sizeof(CulledPart) +
                           object_.CountRecords() * sizeof(VertexRecord));
  CulledDraw& draw = draws_.TakeFill(bytes).draw;
  // The fill holds the corners of the survivors alone, chunk after chunk, and each survivor is renumbered to its
  // place among those of its chunk. Lists that are the same list are copied once.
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
    std::vector<uint32_t>& copy = draw.indices[distinct++];
    SpareStorage(copy, 3 * survivors);
    if (copy.size() < 3 * survivors) copy.resize(3 * survivors);
    CopySurvivorCorners(lists[i], culled_, copy.data());
  }
  RenumberSurvivors(culled_);
  const auto copyOf = [&](size_t list) { return Indices{draw.indices[listOf[list]].data(), 3 * survivors}; };
  draw.corners = {copyOf(0), copyOf(1), copyOf(2)};
  draw.call.emplace(call);
  draw.pipeline.emplace(pipeline, *draw.call);
  draw.chunks.swap(culled_);
  for (const CulledPart& part : draw.chunks) AddStripsReached(part.chunk, call.clip, draw.reach);
  object_.KeepRecords(draws_.QueueTaken(work));
}

void SoftwareDevice::FillBand(const DrawsInHand::Fill& fill, size_t band, const RowStrips& strips) noexcept {
  // What waited comes first.
  const bool waited = draws_.DrawWaitingIn(fill, strips, FragmentsOf(band));
  const bool filled = FillTrianglesOf(fill.draw, band, strips);
  // Bands that write the same bits again would take the cache line from each other for nothing.
  const uint32_t bit = uint32_t{1} << band;
  if ((waited || filled) && !(bandsThatFilled_.load(std::memory_order_relaxed) & bit)) {
    bandsThatFilled_.fetch_or(bit, std::memory_order_relaxed);
  }
}

bool SoftwareDevice::FillTrianglesOf(const CulledDraw& draw, size_t band, const RowStrips& strips) noexcept {
  // Draws that reach none of the band's strips are passed over.
  if (!draw.call || !strips.TakesAny(draw.reach)) return false;
  DrawCall own = draw.call->InBand(FragmentsOf(band), strips);
  MeshPipeline pipeline(*draw.pipeline, own);
  size_t first = 0;
  for (const CulledPart& part : draw.chunks) {
    const size_t count = 3 * part.chunk.survivorCount;
    pipeline.FillSurvivors(draw.corners.Slice(first, count), part);
    first += count;
  }
  own.Flush();
  return true;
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
  pipeline.ForEachReadyLine(ends, NormalsWereTurned(), [&](const DrawsInHand::Line& line) { QueueLine(line, call); });
  QueueWaitingDraw(call, std::nullopt);
}

void SoftwareDevice::QueueLine(const DrawsInHand::Line& line, const DrawCall& call) {
  const Rect& clip = call.clip;
  const auto [low, high] = std::minmax(line[0].screen.y, line[1].screen.y);
  if (!(high + kLineRowReach >= static_cast<float>(clip.top) &&
        low - kLineRowReach < static_cast<float>(clip.bottom))) {
    return;
  }
  const float steps = std::max(std::abs(line[1].screen.x - line[0].screen.x), high - low);
  constexpr auto kMostSteps = static_cast<float>(BandWorkers::kWorkWorthWaking);
  const int64_t work = steps < kMostSteps ? static_cast<int64_t>(steps) : BandWorkers::kWorkWorthWaking;
  draws_.AddLine(line, StripsOfLine(clip, line[0].screen.y, line[1].screen.y), work, call, targets_.Generation());
}

void SoftwareDevice::QueueTriangles(const MeshPipeline& pipeline, const CornerIndices& corners, size_t survivors,
                                    int64_t work, const DrawCall& call) {
  draws_.AddTriangles(survivors, work, [&](ReadyTriangles& ready, size_t first, std::span<StripRange> strips) {
    StripRange reach = StripRange::None();
    size_t at = 0;
    for (size_t chunk = 0; chunk < culled_.size(); ++chunk) {
      const CulledChunk& culled = culled_[chunk].chunk;
      pipeline.ReadySurvivors(ChunkOf(corners, chunk), culled, ready, first + at);
      for (size_t i = 0; i < culled.survivorCount; ++i, ++at) {
        const uint32_t rows = culled.rows[i];
        const StripRange reached = RowStrips::OfRows(call.clip, CulledChunk::TopRow(rows), CulledChunk::EndRow(rows));
        StreamStore(&strips[at], reached);
        reach.Add(reached);
      }
    }
    return reach;
  });
  if (survivors > 0) QueueWaitingDraw(call, pipeline.Form());
}

void SoftwareDevice::FinishDrawing() {
  draws_.QueueWaiting();
  FinishBands();
}

void SoftwareDevice::Settle() {
  FinishDrawing();
  accumulation_.FlushOnceDrawn();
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
    QueueLine({ScreenEnd::Of(from, call.projection), ScreenEnd::Of(to, call.projection)}, call);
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
