#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "foundation/cpu.h"
#include "outside/rasterizer/accumulation_buffer.h"
#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/current_object.h"
#include "outside/rasterizer/draw_state.h"
#include "outside/rasterizer/draws_in_hand.h"
#include "outside/rasterizer/mesh_pipeline.h"
#include "outside/rasterizer/pick_buffer.h"
#include "outside/rasterizer/render_targets.h"
#include "outside/rasterizer/texture_stages.h"
#include "scene/raster_device.h"

namespace dioramix::raster {

/// Draws with the same pixels on every processor, and however many threads it has. See `DrawCall` for the pipeline.
///
/// Draws of triangles are culled here and filled in bands of rows, side by side, while the caller goes on. Lines, and
/// the triangles of small draws, come in many small draws: they are readied here and wait among the draws in hand
/// (`DrawsInHand`), and the bands fill them before the next larger draw, or once the device is asked for its pixels.
/// Picking and outlines are drawn here, after all that the bands have in hand.
class SoftwareDevice final : public IRasterDevice, private DrawsInHand::Filler {
 public:
  /// The most threads that draw, the caller's among them.
  static constexpr size_t kMostThreads = 8;
  /// Asks for as many threads as the processors allow, up to `kMostThreads`.
  static constexpr size_t kFitToProcessors = 0;

  /// Draws on at most `threads` threads, the caller's among them, or `kFitToProcessors`: the caller culls, and fills
  /// in bands of rows, one for each of the others, or for a power of two of them. With one thread it draws everything
  /// itself. Workers are woken only for work worth waking them for; what is too small to share stays with the caller.
  explicit SoftwareDevice(size_t threads = kFitToProcessors);
  /// Draws every draw, however small, in a band for each of `workers` threads beside the caller, or for the power of
  /// two below; with none, on the caller alone. For tests, which must reach all of the bands' code whatever the work.
  struct EveryDrawInBands {
    size_t workers;
  };
  explicit SoftwareDevice(EveryDrawInBands forced);
  ~SoftwareDevice() { FinishBands(); }
  SoftwareDevice(const SoftwareDevice&) = delete;
  SoftwareDevice& operator=(const SoftwareDevice&) = delete;

  /// Finishes what is drawing, then goes on as the constructor would.
  void SetThreads(size_t threads);
  void SetThreads(EveryDrawInBands forced);
  /// Finishes what is drawing, and answers the bands that filled rows of a draw since the last call: bit `i` for
  /// band `i`, as `IDrawingThreads::TakeBandsThatFilled` says.
  uint32_t TakeBandsThatFilled();

  bool Create(int32_t width, int32_t height, int32_t bitsPerPixel) override;
  bool Activate() override { return targets_.Frame().valid; }
  SurfaceDesc* GetSurfaceDesc() override;
  int32_t GetWidth() const override { return targets_.Color().width; }
  int32_t GetHeight() const override { return targets_.Color().height; }
  int32_t GetBitsPerPixel() const override { return targets_.Color().bitsPerPixel; }
  Rect GetViewRect() const override { return targets_.Color().GetBounds(); }
  void BeginScene() override { ++openScenes_; }
  void EndScene() override;
  void ForgetTextures() override;
  bool LockSurface() override;
  void UnlockSurface() override {}
  void SetClipRect(const Rect& clip) override { targets_.SetClip(clip); }
  void SetClip(const Rect* clip) override { targets_.SetClip(clip ? *clip : GetViewRect()); }
  Rect GetClipRect() const override { return targets_.Clip(); }
  void SetBackColor(const Point3& color) override { backColor_ = color; }
  Point3 GetBackColor() const override { return backColor_; }
  void SetBackImage(const SurfaceDesc* image) override;
  void SetForeImage(const SurfaceDesc*) override;
  void SetOrigin(int32_t x, int32_t y) override { origin_ = {x, y}; }
  void PaintToDC(const DeviceContext& context) override;

  bool SetTarget(const SurfaceDesc& surface) override;
  void ReleaseTarget() override;
  void SetDepthTarget(const SurfaceDesc& surface) override;
  const SurfaceDesc* GetDepthTarget() override;
  void SetShadowPassScale(float scale) override { shadowPassScale_ = scale; }
  float GetShadowPassScale() const override { return shadowPassScale_; }
  void SetShadowPassState(uint32_t state) override { shadowPassState_ = state; }
  uint32_t GetShadowPassState() const override { return shadowPassState_; }

  void SetProjectionScale(const Point3& scale) override;
  void SetProjectionOffset(const Point3& offset) override;
  float GetDepthLimit() const override { return 1 / kNearPlane; }
  std::optional<Box3> ProjectBox(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                                 const Box3& box) const override;
  bool TestRectVisible(const Rect& rect, float depth, bool forDrawing) const override;

  void ResetState() override;
  bool IsStateValid() const override { return stateValid_; }
  void SetState(RasterState id, uint32_t value) override;
  uint32_t GetState(RasterState id) const override { return state_.Get(id); }
  void SetStateFloat(RasterFloatState id, float value) override;
  void SetRenderMode(RenderMode mode) override { Change(&DrawState::mode, mode); }
  RenderMode GetMode() const override { return state_.mode; }
  void SetColor(const Point3& color) override;
  void SetOpacity(float opacity) override { Change(&DrawState::opacity, opacity); }
  float GetOpacity() const override { return state_.opacity; }
  void SetZBuffer(bool on) override { state_.zBuffer = on; }
  bool GetZBuffer() const override { return state_.zBuffer; }
  void SetFillMode(bool on) override { state_.fillMode = on; }
  void SetCullSide(bool front) override { state_.frontSide = front; }
  void SetAntiAlias(bool on) override { state_.antiAlias = on; }
  void SetEdgeBias(float bias) override { state_.edgeBias = bias; }
  float GetEdgeBias() const override { return state_.edgeBias; }
  void SetTexture(const SurfaceDesc* surface, Flags<TextureHint> hints, TextureStage stage) override;
  void SetTextureScale(float u, float v) override { Change(&DrawState::textureScale, Point2{u, v}); }
  void SetTextureOffset(float u, float v) override { Change(&DrawState::textureOffset, Point2{u, v}); }
  void SetNoMipmaps(bool none) override { Change(&DrawState::noMipmaps, none); }
  bool HasDefaultLightTexture() const override { return true; }
  const SurfaceDesc* GetDefaultLightTexture() override { return &stages_.GetDefaultLight(); }

  void SetVertexPositions(std::span<const Point3> positions) override;
  void SetVertexNormals(std::span<const Point3> normals) override;
  void SetVertexTexCoords(std::span<const Point3> texCoords) override;
  bool SetObjectTransform(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                          bool withinDepthLimit) override;

  void DrawTriangles(Indices positions, Indices normals, Indices texCoords) override;
  void DrawSegments(Indices quads) override;
  void ClassifyFaces(Indices positions) override;
  void SetFaceBase(uint32_t face) override { faceBase_ = face; }
  FaceFlags GetFaceFlags() const override { return faceFlags_.View(); }
  void DrawEdges(Indices positions, Indices normals, Indices texCoords) override;
  void DrawEdgeIndices(Indices positions) override { DrawEdges(positions, {}, {}); }
  void DrawLine2D(float x0, float y0, float x1, float y1, uint32_t color, float weight) override;

  void SetPickId(uint32_t tag, KLRInstance3d* instance) override { picks_.SetId({tag, instance}); }
  void ClearPickHits() override { picks_.Clear(); }
  uint32_t GetPickHitCount() const override { return static_cast<uint32_t>(picks_.Hits().size()); }
  std::span<const PickHit> GetPickHits() const override { return picks_.Hits(); }

  Point3 MakeJitter(const Point3& scale, uint32_t pass) const override;
  void SetJitter(const Point3& jitter) override;
  float GetPassWeight(uint32_t) const override { return 1; }
  void ClearAccumulation() override { accumulation_.Clear(); }
  void AccumulateBand(float weight) override;
  void SetAccumulatedWeight(float weight) override;

  // The hints, of which this device needs none.
  void BindSurface(const SurfaceDesc*) override {}
  void SetDither(bool) override {}
  void SetShadowOption(uint32_t) override {}
  void SetDepthCueMode(DepthCueMode) override {}
  void SetDepthCueColor(const Point3&) override {}
  void SetDepthCueRange(float, float) override {}
  void SetPassNumber(uint32_t) override {}
  void CommitState() override {}
  void SetVertexAux(std::span<const Point3>) override {}
  void SetInverseTransform(const Matrix34&) override {}
  void SetInverseTransformEx(const Matrix34&) override {}
  void SetNormalTransform(const Matrix34&) override {}
  void EnableTexCoords() override {}
  void EndEdges() override {}

 private:
  SoftwareDevice(size_t workers, bool fitToWork);
  void SetWorkers(size_t workers, bool fitToWork);

  /// A draw of at most this many survivors, none of which needs clipping, is readied to wait among the lines.
  static constexpr size_t kMostSurvivorsToWait = 256;
  static_assert(kMostSurvivorsToWait <= DrawsInHand::kMostWaiting, "a small draw fits in one fill");

  enum class Primitive { Faces, Edges };

  /// The corners of a chunk of a draw's triangles, as they are culled.
  static CornerIndices ChunkOf(const CornerIndices& corners, size_t chunk) {
    const size_t first = chunk * CulledChunk::kMaxTriangles;
    return corners.Slice(3 * first, 3 * std::min(CulledChunk::kMaxTriangles, corners.Count() / 3 - first));
  }

  bool IsPicking() const { return state_.mode == RenderMode::Pick; }
  /// Sets a field of the state that the shading reads. The shading is made again if it changes, to the bit: values
  /// that compare equal may still shade apart, as 0 and -0 do. Fields that only each draw reads are set as they are.
  template <class Field>
  void Change(Field DrawState::*field, const Field& value) {
    static_assert(std::has_unique_object_representations_v<Field> || std::is_floating_point_v<Field> ||
                  std::is_same_v<Field, Point2>);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared, as said above.
    if (std::memcmp(&(state_.*field), &value, sizeof value) == 0) return;
    state_.*field = value;
    shading_.reset();
  }
  void UpdateProjection();
  MergeTarget ColorTarget(const Shading& shading) const;
  DrawCall PrepareDraw(Primitive primitive);
  /// Runs `paint(MeshPipeline&)` as the whole of `call`.
  template <class Paint>
  void Draw(DrawCall& call, Paint paint);
  bool NormalsWereTurned() const;
  bool DrawsInBands() const { return bands_.HasWorkers() && !IsPicking(); }
  /// Culls, and leaves the bands filling, or fills at once with `call` itself what is too small to share.
  void DrawTrianglesInBands(DrawCall& call, const CornerIndices& corners);
  /// Copies what the bands read of a draw too large to wait among the lines into a fill, and queues it.
  void QueueFill(const DrawCall& call, const MeshPipeline& pipeline, const CornerIndices& corners, size_t survivors,
                 int64_t work);
  /// Has the bands that the line reaches in the clip of `call` fill it among the next draws.
  void QueueLine(const DrawsInHand::Line& line, const DrawCall& call);
  /// Has the bands fill the survivors of a small draw, just culled and none of them to be clipped, among the next
  /// draws: readies them here.
  void QueueTriangles(const MeshPipeline& pipeline, const CornerIndices& corners, size_t survivors, int64_t work,
                      const DrawCall& call);
  /// Has the bands fill as `call` the lines queued since the last draw, or the triangles if they have a form.
  void QueueWaitingDraw(const DrawCall& call, std::optional<TriangleForm> triangles) {
    draws_.NoteDraw(call, targets_.Generation(), triangles);
  }
  void FillBand(const DrawsInHand::Fill& fill, size_t band, const RowStrips& strips) noexcept override;
  /// Fills a band's share of the draw's triangles; answers whether the band's strips took any of them.
  bool FillTrianglesOf(const CulledDraw& draw, size_t band, const RowStrips& strips) noexcept;
  void FinishBands() { bands_.Wait(); }
  /// Finishes all drawing asked for so far, what waits among it.
  void FinishDrawing();
  /// Finishes all drawing, and the accumulation of what it drew.
  void Settle();
  Fragments& FragmentsOf(size_t band) { return *bandFragments_[band]; }
  /// A buffer of fragments for each band.
  void KeepFragmentsForBands();

  BandWorkers bands_;
  RenderTargets targets_{bands_};
  Point3 backColor_;
  Point origin_;
  int64_t openScenes_ = 0;
  float shadowPassScale_ = 1;
  uint32_t shadowPassState_ = 0;

  Projection projection_;  ///< Without the jitter.
  Point2 jitter_;
  DrawState state_;
  /// The colour last set, and what it came to: most draws set the one that the draw before did. White at first, the
  /// state's own.
  Point3 colorSet_{1, 1, 1};
  uint32_t colorSetPixel_ = DrawState{}.color;
  /// What `ChooseShading` makes of the state and the stages, and whether the object had texture coordinates then:
  /// kept while neither changes, for many draws take the same.
  std::optional<Shading> shading_;
  bool shadingHasTexCoords_ = false;
  bool stateValid_ = false;
  TextureStages stages_;

  CurrentObject object_{bands_};
  FaceFlagSet faceFlags_;
  uint32_t faceBase_ = 0;
  std::array<NormalTally, 2> tallies_;  ///< Of the object's back and front side.

  PickBuffer picks_;
  AccumulationBuffer accumulation_{bands_};
  Fragments fragments_;

  std::vector<std::unique_ptr<Fragments>> bandFragments_;
  /// Where a draw is culled, before it is known whether the caller fills it at once or queues a fill.
  std::vector<CulledPart> culled_;
  DrawsInHand draws_{bands_, accumulation_, *this};
  /// Bit `i` once band `i` has filled rows since the caller last took them: set by whichever thread fills the band,
  /// once until it is taken, and taken by the caller once the bands are done.
  alignas(kCacheLineBytes) std::atomic<uint32_t> bandsThatFilled_ = 0;
  static_assert(kMostThreads - 1 <= std::numeric_limits<uint32_t>::digits, "a bit for each band");
};

}  // namespace dioramix::raster
