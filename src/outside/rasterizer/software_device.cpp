#include "outside/rasterizer/software_device.h"

#include <algorithm>
#include <limits>

#include "imaging/device_context.h"
#include "outside/rasterizer/line_fill.h"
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

}  // namespace

SoftwareDevice::SoftwareDevice(size_t bands) : bands_(std::min(bands, kMostBands)) {
  for (size_t band = 1; band < bands_.Count(); ++band) bandFragments_.push_back(std::make_unique<Fragments>());
}

bool SoftwareDevice::Create(int32_t width, int32_t height, int32_t /*bitsPerPixel*/) {
  DrawQueuedLines();
  return targets_.ResizeFrame(width, height);
}

SurfaceDesc* SoftwareDevice::GetSurfaceDesc() {
  DrawQueuedLines();
  return targets_.Color().valid ? &targets_.Color() : nullptr;
}

void SoftwareDevice::EndScene() {
  DrawQueuedLines();
  if (openScenes_ > 0 && --openScenes_ == 0) stages_.EndScene();
}

void SoftwareDevice::ForgetTextures() {
  DrawQueuedLines();
  stages_.ForgetImages();
}

bool SoftwareDevice::LockSurface() {
  DrawQueuedLines();
  return targets_.Color().valid;
}

bool SoftwareDevice::SetTarget(const SurfaceDesc& surface) {
  DrawQueuedLines();
  return targets_.Select(surface);
}

void SoftwareDevice::ReleaseTarget() {
  DrawQueuedLines();
  targets_.SelectFrame();
}

void SoftwareDevice::SetDepthTarget(const SurfaceDesc& surface) {
  DrawQueuedLines();
  targets_.LendDepth(surface);
}

const SurfaceDesc* SoftwareDevice::GetDepthTarget() {
  DrawQueuedLines();
  return targets_.Depth().valid ? &targets_.Depth() : nullptr;
}

void SoftwareDevice::SetBackImage(const SurfaceDesc* image) {
  DrawQueuedLines();
  if (image) {
    targets_.CopyColorFrom(*image);
  } else {
    targets_.ClearColor(ColorToPixel(GetBitsPerPixel(), backColor_));
  }
}

void SoftwareDevice::SetForeImage(const SurfaceDesc*) {
  DrawQueuedLines();
  targets_.ClearDepth();
}

void SoftwareDevice::PaintToDC(const DeviceContext& context) {
  DrawQueuedLines();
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
  state_ = {};
  stages_.EndScene();
  stateValid_ = true;
}

void SoftwareDevice::SetState(RasterState id, uint32_t value) {
  state_.values[id] = value;
  if (id == RasterState::RecordHit) {
    DrawQueuedLines();
    picks_.RecordInFront(targets_.Color(), targets_.Clip());
  }
}

void SoftwareDevice::SetStateFloat(RasterFloatState id, float value) {
  if (id == RasterFloatState::BumpStrength) state_.bumpStrength = value;
  if (id == RasterFloatState::MipBias) state_.mipBias = value;
}

void SoftwareDevice::SetTexture(const SurfaceDesc* surface, Flags<TextureHint> hints, TextureStage stage) {
  // A texture that shows the frame itself changes with every draw.
  if (surface && surface->bits == targets_.Color().bits) hints.Set(TextureHint::Changed);
  // A changed texture is made again in the place of its old image, which waiting lines may still read.
  if (surface && hints.Has(TextureHint::Changed)) DrawQueuedLines();
  stages_.Set(stage, surface, hints);
}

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
  Shading shading = ChooseShading(state_, stages_, object_.HasTexCoords());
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
  if (corners.Count() / 3 >= kTrianglesWorthBands && DrawsInBands() && call.shading.style == FillStyle::Solid) {
    return DrawTrianglesInBands(call, corners);
  }
  DrawQueuedLines();
  Draw(call, [&](MeshPipeline& pipeline) { pipeline.DrawTriangles(corners, &faceFlags_, faceBase_); });
}

void SoftwareDevice::DrawTrianglesInBands(DrawCall& call, const CornerIndices& corners) {
  const MeshPipeline whole(object_, state_.frontSide, call);
  // Chunks small enough that every band has some to cull.
  const size_t total = corners.Count() / 3;
  const size_t perBand = (total + bands_.Count() - 1) / bands_.Count();
  const size_t chunkSize = std::clamp<size_t>((perBand + 63) / 64 * 64, 64, CulledChunk::kMaxTriangles);
  const size_t chunkCount = (total + chunkSize - 1) / chunkSize;
  if (chunks_.size() < chunkCount) chunks_.resize(chunkCount);
  const auto count = [&](size_t chunk) { return std::min(chunkSize, total - chunk * chunkSize); };
  const auto part = [&](size_t chunk) { return corners.Slice(3 * chunk * chunkSize, 3 * count(chunk)); };

  std::array<NormalTally, kMostBands> bandTallies;
  const auto drawBand = [&](size_t band) noexcept {
    // Each band culls some chunks, and then fills its strips of all of them. The lines that wait come first.
    const RowStrips strips = bands_.Strips(band);
    for (size_t chunk = band; chunk < chunkCount; chunk += bands_.Count()) {
      whole.Cull(part(chunk), chunks_[chunk], bandTallies[band]);
    }
    DrawQueuedLinesIn(band, strips);
    bands_.Meet();

    DrawCall own = call.InBand(FragmentsOf(band));
    MeshPipeline pipeline(whole, own, strips);
    for (size_t chunk = 0; chunk < chunkCount; ++chunk) pipeline.FillSurvivors(part(chunk), chunks_[chunk]);
    own.Flush();
  };
  bands_.Run(drawBand);
  ForgetQueuedLines();

  for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
    faceFlags_.Write(faceBase_ + chunk * chunkSize, count(chunk), chunks_[chunk].facing);
  }
  for (size_t band = 0; band < bands_.Count(); ++band) tallies_[state_.frontSide] += bandTallies[band];
}

void SoftwareDevice::DrawSegments(Indices quads) {
  DrawQueuedLines();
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
  if (!DrawsInBands() || call.shading.style == FillStyle::Vertices) {
    DrawQueuedLines();
    return Draw(call, [&](MeshPipeline& pipeline) { pipeline.DrawEdges(ends, NormalsWereTurned()); });
  }
  const MeshPipeline pipeline(object_, state_.frontSide, call);
  const Rect& clip = call.clip;
  pipeline.ForEachLine(ends, NormalsWereTurned(), [&](const ScreenEnd& a, const ScreenEnd& b) {
    // A line reaches the rows around the ones it crosses.
    const auto [low, high] = std::minmax(a.screen.y, b.screen.y);
    const float top = low - 1, bottom = high + 1;
    if (!(bottom >= static_cast<float>(clip.top) && top < static_cast<float>(clip.bottom))) return;
    queuedLines_.push_back({a, b});
    queuedStrips_.push_back({RowStrips::At(clip, top), RowStrips::At(clip, bottom)});
  });
  queuedDraws_.push_back({call, queuedLines_.size()});
}

void SoftwareDevice::DrawQueuedLines() {
  if (queuedDraws_.empty()) return;
  if (queuedLines_.size() >= kLinesWorthBands) {
    bands_.Run([this](size_t band) noexcept { DrawQueuedLinesIn(band, bands_.Strips(band)); });
  } else {
    DrawQueuedLinesIn(0, {});
  }
  ForgetQueuedLines();
}

void SoftwareDevice::DrawQueuedLinesIn(size_t band, const RowStrips& strips) noexcept {
  size_t line = 0;
  for (const QueuedDraw& draw : queuedDraws_) {
    DrawCall own = draw.call.InBand(FragmentsOf(band));
    for (; line < draw.endLine; ++line) {
      const QueuedLine& queued = queuedLines_[line];
      strips.ForEachAmong(draw.call.clip, queuedStrips_[line].first, queuedStrips_[line].last, [&](const Rect& strip) {
        own.clip = strip;
        FillLineWithin(queued.a, queued.b, own);
      });
    }
    own.Flush();
  }
}

void SoftwareDevice::ForgetQueuedLines() {
  queuedLines_.clear();
  queuedStrips_.clear();
  queuedDraws_.clear();
}

void SoftwareDevice::DrawLine2D(float x0, float y0, float x1, float y1, uint32_t color, float weight) {
  DrawQueuedLines();
  if (IsPicking() || !IsFinite({x0, y0}) || !IsFinite({x1, y1})) return;
  Shading shading = FlatShading(color, weight / kFullLineWeight);
  shading.smoothLines = true;
  // At q.z = 1, the default projection leaves x and y as they are.
  DrawCall call = {fragments_, shading, ColorTarget(shading), targets_.Clip(), Projection{}};
  ClipVertex from = {x0, y0, 1}, to = {x1, y1, 1};
  FillLine(from, to, call);
  call.Flush();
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
  DrawQueuedLines();
  if (targets_.IsFrameSelected()) accumulation_.Add(targets_.Frame(), targets_.Clip(), weight, bands_);
}

void SoftwareDevice::SetAccumulatedWeight(float weight) {
  DrawQueuedLines();
  if (targets_.IsFrameSelected()) accumulation_.Resolve(targets_.Frame(), targets_.Clip(), weight, bands_);
}

}  // namespace dioramix::raster
