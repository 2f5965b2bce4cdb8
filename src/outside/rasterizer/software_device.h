#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "outside/rasterizer/accumulation_buffer.h"
#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/current_object.h"
#include "outside/rasterizer/draw_state.h"
#include "outside/rasterizer/mesh_pipeline.h"
#include "outside/rasterizer/pick_buffer.h"
#include "outside/rasterizer/render_targets.h"
#include "outside/rasterizer/texture_stages.h"
#include "scene/raster_device.h"

namespace dioramix::raster {

/// Draws with the same pixels on every processor, and however many threads it has. See `DrawCall` for the pipeline.
///
/// Draws of triangles are culled here and filled in bands of rows, side by side, while the caller goes on. Lines, and
/// the triangles of small draws, come in many small draws: they are readied here and wait in a queue, and the bands
/// fill them before the next larger draw, or once the device is asked for its pixels. Picking and outlines are drawn
/// here, after all that the bands have in hand.
class SoftwareDevice final : public IRasterDevice {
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

  /// What the draws in hand may hold, in copies and in the records of their objects. A draw waits for older ones
  /// while they and it would hold more.
  static constexpr int64_t kMostBytesInHand = int64_t{64} << 20;
  /// Once this many lines, or this many triangles of small draws, wait, they wait no more for a larger draw but go to
  /// the bands alone: a fill holds no more.
  static constexpr size_t kMostQueuedLines = 1024;
  /// A draw of at most this many survivors, none of which needs clipping, is readied to wait among the lines.
  static constexpr size_t kMostSurvivorsToWait = 256;
  // The triangles of a fill's waiting draws are filled as one chunk's, and a small draw fits in one fill.
  static_assert(kMostQueuedLines <= CulledChunk::kMaxTriangles && kMostSurvivorsToWait <= kMostQueuedLines);

  enum class Primitive { Faces, Edges };

  /// The ends of a line, readied on the calling thread: they read nothing from the object once they are queued.
  using QueuedLine = std::array<ScreenEnd, 2>;
  /// A draw of lines or of triangles, whose last ends before `endLine` or `endTriangle`. A draw has one or the other.
  struct QueuedDraw {
    /// Made in its list: the call is most of it, and the draws of many small objects are each a new one.
    QueuedDraw(const DrawCall& call, size_t endLine, size_t endTriangle, uint64_t targets,
               std::optional<TriangleForm> triangles)
        : call(call), endLine(endLine), endTriangle(endTriangle), targets(targets), triangles(triangles) {}

    DrawCall call;
    size_t endLine;
    size_t endTriangle;
    uint64_t targets;  ///< The generation of the targets whose surfaces the call merges into.
    /// For triangles: which way they turn, and whether they have normals and texture coordinates.
    std::optional<TriangleForm> triangles;
  };
  /// The strips that a waiting draw's lines or triangles reach, with where they end, so that a band passes over the
  /// draws that it does not take without reading them.
  struct DrawReach {
    StripRange strips;
    uint32_t endLine;
    uint32_t endTriangle;
  };
  /// Where the bands read the lines and triangles of the fills in hand, and the strips of its draw's clip that each
  /// may reach. Rings of a fixed size, so that what they hold does not hang on how fast the bands are. The strips are
  /// kept apart, so that a band finds those it takes without reading the others.
  struct WaitingRing {
    /// Room for the lines of 16 fills: on a busy machine, where a band's worker loses its processor for a while, the
    /// caller would otherwise soon wait for that band.
    static constexpr size_t kLines = 16 * kMostQueuedLines;
    /// The caller readies the small draws of a view of many objects faster than a band fills its share of them while
    /// it falls behind for a moment, and waits for that band once the ring comes round to what it has not yet filled.
    static constexpr size_t kTriangles = 32 * kMostQueuedLines;

    std::vector<QueuedLine> lines;
    std::vector<StripRange> lineStrips;
    ReadyTriangles triangles;
    std::vector<StripRange> triangleStrips;
    size_t nextLine = 0;  ///< Where the next fill's lines go, if they fit before the end.
    size_t nextTriangle = 0;
  };
  /// Some places of a ring, one after another.
  struct RingPiece {
    size_t first = 0;
    size_t count = 0;

    bool Overlaps(const RingPiece& other) const {
      return count > 0 && other.count > 0 && other.first < first + count && first < other.first + other.count;
    }
  };
  /// Lines and small draws' triangles that wait to be drawn, each in one piece of its ring, and their draws, whose
  /// lines and triangles are counted from the first of each, in order. No more than `kMostQueuedLines` of each wait
  /// at once. A fill takes them as they are.
  struct FillWaiting {
    RingPiece lines;
    RingPiece triangles;
    std::vector<QueuedDraw> draws;
    std::vector<DrawReach> reaches;         ///< One for each draw.
    StripRange reach = StripRange::None();  ///< Of all the lines and triangles.
    /// Steps along the longer axis of each line, and the work of filling each triangle, summed.
    int64_t work = 0;
    /// Of the lines and triangles readied since the last draw was noted, which are that draw's.
    StripRange undrawn = StripRange::None();

    bool IsEmpty() const { return draws.empty(); }
    void Clear() {
      lines.count = 0;
      triangles.count = 0;
      draws.clear();
      reaches.clear();
      reach = undrawn = StripRange::None();
      work = 0;
    }
  };
  struct BandFill;
  struct FillTask {
    SoftwareDevice* device;
    const BandFill* fill;
    void operator()(size_t band, const RowStrips& strips) const noexcept { device->FillBand(*fill, band, strips); }
  };
  /// A draw of triangles whose strips the bands may still be filling, with all that they read: the lines and small
  /// draws that waited for it, which they draw first, copies of its survivors' corner indices, and its culled chunks.
  /// Without a call, it is those that waited alone.
  struct BandFill {
    std::optional<DrawCall> call;
    std::optional<MeshPipeline> pipeline;
    /// One for each different list of the draw's.
    std::array<std::vector<uint32_t>, 3> indices;
    /// The corners of each chunk's survivors, chunk after chunk, in the order of its survivors, whose numbers count
    /// among the chunk's own.
    CornerIndices corners;
    std::vector<CulledPart> chunks;
    FillWaiting waiting;
    FillTask task;
    std::optional<BandWorkers::Ticket> ticket;  ///< Of the last draw it held.
    int64_t bytes = 0;                          ///< What that draw held.
    StripRange reach;                           ///< The strips that its survivors may reach.
  };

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
  /// A fill that the bands are done with, once those in hand leave room for `bytes` more.
  BandFill& TakeFill(int64_t bytes);
  /// Queues the fill with the lines and triangles that wait, which it takes.
  void QueueFill(BandFill& fill, int64_t work);
  /// Hands what waits to the fill, and lets what this thread wrote into the rings reach the bands.
  void HandWaitingToBands(FillWaiting& fill);
  /// Where what waits may take `kMostQueuedLines` places of a ring of `size`, whose next fill's piece would begin at
  /// `next`: there, if it does not run past the end, else at the start; once the bands are done with the fills in hand
  /// whose `piece` is there.
  RingPiece TakeRingPiece(size_t next, size_t size, RingPiece FillWaiting::*piece);
  /// Has the bands that the line reaches in `clip` fill it among the next draws.
  void QueueLine(const QueuedLine& line, const Rect& clip);
  /// Has the bands fill the survivors of a small draw, just culled and none of them to be clipped, among the next
  /// draws: readies them here.
  void QueueTriangles(const MeshPipeline& pipeline, const CornerIndices& corners, size_t survivors, int64_t work,
                      const DrawCall& call);
  /// Has the bands fill as `call` the lines queued since the last draw, or the triangles if they have a form.
  void QueueWaitingDraw(const DrawCall& call, std::optional<TriangleForm> triangles);
  /// Queues what waits, alone.
  void QueueWaiting();
  void FillBand(const BandFill& fill, size_t band, const RowStrips& strips) noexcept;
  /// Fills a band's share of the fill's triangles.
  void FillTrianglesOf(const BandFill& fill, size_t band, const RowStrips& strips) noexcept;
  /// Draws a band's share of what waited.
  void DrawWaitingIn(const FillWaiting& waiting, size_t band, const RowStrips& strips) noexcept;
  /// Draws what waits, here and now, each with its draw's own call, and empties the queue.
  void DrawWaiting();
  void FinishBands() { bands_.Wait(); }
  /// Finishes all drawing asked for so far, what waits among it.
  void FinishDrawing();
  /// Finishes all drawing, and the accumulation of what it drew.
  void Settle();
  /// Does the adds to the accumulation that wait, once the frame that they read is finished. Before anything else is
  /// drawn into it.
  void FlushAccumulation();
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
  /// What waits is readied straight into the rings: only the bands read it, unless the caller draws it at once.
  FillWaiting waiting_;
  WaitingRing ring_;
  /// Some are being drawn while the next is made ready. They are taken in turn, so that which fill a draw takes, and
  /// which buffers grow, does not hang on how fast the bands are.
  std::array<BandFill, BandWorkers::kQueueLength> fills_;
  size_t nextFill_ = 0;
  /// Where a draw is culled, before it is known whether the caller fills it at once or queues a fill.
  std::vector<CulledPart> culled_;
  /// The fills from the oldest that may be in hand to the next, and what their draws hold.
  size_t oldestFill_ = 0;
  int64_t bytesInHand_ = 0;
};

}  // namespace dioramix::raster
