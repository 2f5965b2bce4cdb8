#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "component/unknown.h"
#include "foundation/box3.h"
#include "foundation/flags.h"
#include "foundation/matrix34.h"
#include "foundation/point.h"
#include "foundation/rect.h"
#include "imaging/surface_desc.h"
#include "scene/render_mode.h"

namespace dioramix {

class DeviceContext;
class KLRInstance3d;

/// Integer states of a device. Every id can be set and read back, and starts at 0.
enum class RasterState : uint32_t {
  Effects = 4,          ///< Non-zero: textures are filtered bilinearly; zero: the nearest texel.
  SurfacePass = 5,      ///< Reset after each object's surfaces. A hint.
  DiffuseAlpha = 6,     ///< Non-zero: the alpha of a 32-bit diffuse texture is its coverage.
  ShadowColor = 7,      ///< The pixel that an 8-bit diffuse texture, a coverage mask, is painted in.
  Dither = 9,           ///< A hint.
  InvertAlpha = 12,     ///< Non-zero: an alpha or mask value of 255 is transparent.
  LightAlpha = 13,      ///< The light map has an alpha channel. A hint.
  RecordHit = 1000,     ///< Setting it, to any value, records the current pick id in front of everything else.
  EdgeBiasMode = 1002,  ///< Reset when the edge bias changes. A hint.
};

/// Real-valued states of a device.
enum class RasterFloatState : uint32_t {
  SpecularWrap = 8,   ///< The reciprocal of the geometry's specular wrap, or 0. A hint.
  BumpStrength = 10,  ///< Scales the shift that the bump texture gives the light-map lookup.
  MipBias = 11,       ///< Multiplies the texel footprint that chooses a mip level; larger is blurrier.
};

enum class TextureStage : uint32_t {
  Diffuse = 0,  ///< Row = v x height, repeating. Hand a picture over upside down so that v = 0 is its bottom.
  Bump = 1,     ///< Its brightness gradient at the diffuse coordinates shifts the light-map lookup.
  Light = 2,    ///< A picture of a lit sphere, looked up by the view-space normal.
};

enum class TextureHint : uint32_t {
  Changed = 1,    ///< The pixels differ from when the device last saw them.
  Mipmapped = 2,  ///< Distant texels are averaged. Diffuse stage only.
};

enum class DepthCueMode : uint32_t { Off = 0, GroundShadow = 2 };

/// Something that was drawn inside the clip while picking.
struct PickHit {
  uint32_t tag = 0;                   ///< The index of the instance's material.
  KLRInstance3d* instance = nullptr;  ///< Not counted; the device never looks inside.

  friend bool operator==(const PickHit&, const PickHit&) = default;
};

/// Which triangles of the current object faced away, one bit each, low bit first.
struct FaceFlags {
  std::span<const uint8_t> bits;

  /// True too for a face that was neither filled nor classified.
  bool FacesAway(size_t face) const { return face / 8 >= bits.size() || ((bits[face / 8] >> (face % 8)) & 1) != 0; }
};

/// What a scene draws with: a frame, a depth buffer and the state of the next draws. Its rasterizer owns it.
///
/// View space has x to the right, y up and z forward; points are row vectors. With the projection's scale S and
/// offset O, and q = a view-space point times S per component, the point lands on the pixel position
/// (q.x / q.z + O.x, q.y / q.z + O.y) at the depth 1 / q.z + O.z. **A larger depth is nearer.** Geometry is cut at the
/// near plane q.z = 0.01 and there is no far plane. Pixel centres lie at +0.5.
///
/// Colours are red, green and blue from 0 to 1. State applies at once and stays until it is set again. Nothing is
/// drawn outside the clip. A primitive with an index out of range or a vertex that is not finite is skipped. An
/// operation marked as a hint is one that a device is free to ignore.
class IRasterDevice {
 public:
  using Indices = std::span<const uint32_t>;

  /// @name The frame
  /// @{

  /// Gives the device a top-down frame of 0x00RRGGBB pixels. The same size again keeps pixels, depth, clip and
  /// accumulation. `bitsPerPixel` is a hint. False for a size that is not positive or is too large.
  virtual bool Create(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
  /// False while there is no frame.
  virtual bool Activate() = 0;
  /// The surface being drawn into, which callers may write to as well; null before `Create`.
  virtual SurfaceDesc* GetSurfaceDesc() = 0;
  /// These four describe that surface, and give 0 x 0 without one.
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetBitsPerPixel() const = 0;
  virtual Rect GetViewRect() const = 0;

  /// Bracket all drawing, and may nest. The outermost `EndScene` empties the texture stages.
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  /// A hint, between draws, that the surfaces used as textures so far are gone.
  virtual void ForgetTextures() {}
  /// Bracket direct access to the pixels. False without a surface.
  virtual bool LockSurface() = 0;
  virtual void UnlockSurface() = 0;
  /// Names the surface that the caller is about to write to itself, or null when it is done. A hint.
  virtual void BindSurface(const SurfaceDesc* surface) = 0;

  /// The clip is cut to the surface.
  virtual void SetClipRect(const Rect& clip) = 0;
  /// The same; null is the whole surface.
  virtual void SetClip(const Rect* clip) = 0;
  virtual Rect GetClipRect() const = 0;

  virtual void SetBackColor(const Point3& color) = 0;
  virtual Point3 GetBackColor() const = 0;
  /// Clears the pixels inside the clip: to the back colour for null, else to the same pixels of a 32-bit `image`.
  virtual void SetBackImage(const SurfaceDesc* image) = 0;
  /// Clears the depth inside the clip. The image is a hint.
  virtual void SetForeImage(const SurfaceDesc* image) = 0;

  /// Where `PaintToDC` puts the frame's top left corner.
  virtual void SetOrigin(int32_t x, int32_t y) = 0;
  /// Copies the pixels inside the clip.
  virtual void PaintToDC(const DeviceContext& context) = 0;
  /// A hint.
  virtual void SetDither(bool on) = 0;

  /// @}
  /// @name Drawing into a texture
  /// @{

  /// Draws into `surface`, whose pixels must outlive their use; size, clip and depth follow it. A copy of the frame's
  /// own descriptor brings the frame back, with its clip. An 8-bit surface is a mask: each covered byte is lowered to
  /// 255 x opacity. False, with no change, unless the surface has pixels of 8 or 32 bits.
  virtual bool SetTarget(const SurfaceDesc& surface) = 0;
  /// Returns to the frame and its depth buffer.
  virtual void ReleaseTarget() = 0;
  /// Lends a 32-bit block, at least the target's size, as the depth buffer of the current target.
  virtual void SetDepthTarget(const SurfaceDesc& surface) = 0;
  /// Null before `Create`.
  virtual const SurfaceDesc* GetDepthTarget() = 0;

  /// Hints for the ground-shadow render; the getters give back what was set.
  virtual void SetShadowOption(uint32_t option) = 0;
  virtual void SetShadowPassScale(float scale) = 0;
  virtual float GetShadowPassScale() const = 0;
  virtual void SetShadowPassState(uint32_t state) = 0;
  virtual uint32_t GetShadowPassState() const = 0;
  virtual void SetDepthCueMode(DepthCueMode mode) = 0;
  virtual void SetDepthCueColor(const Point3& color) = 0;
  virtual void SetDepthCueRange(float from, float to) = 0;
  virtual void SetPassNumber(uint32_t pass) = 0;

  /// @}
  /// @name Projection
  /// @{

  virtual void SetProjectionScale(const Point3& scale) = 0;
  virtual void SetProjectionOffset(const Point3& offset) = 0;
  /// The depth of the near plane.
  virtual float GetDepthLimit() const = 0;
  /// The pixel positions (within +-32000) and depths that `box` spans, each corner taken to view space as
  /// corner x `matrix`, times `scale`, plus `offset`. Empty only when the box lies wholly behind the near plane or is
  /// not finite: a box off the screen still has an answer.
  virtual std::optional<Box3> ProjectBox(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                                         const Box3& box) const = 0;
  /// False when nothing drawn inside `rect`, no nearer than `depth`, could be seen. `forDrawing` is false in a pick.
  virtual bool TestRectVisible(const Rect& rect, float depth, bool forDrawing) const = 0;

  /// @}
  /// @name State
  /// @{

  /// Puts everything in this group back to its default.
  virtual void ResetState() = 0;
  /// False until the first `ResetState`.
  virtual bool IsStateValid() const = 0;
  /// Announces that the state for the next batch is complete. A hint.
  virtual void CommitState() = 0;
  virtual void SetState(RasterState id, uint32_t value) = 0;
  virtual uint32_t GetState(RasterState id) const = 0;
  virtual void SetStateFloat(RasterFloatState id, float value) = 0;

  /// Default `RenderMode::LightTexture`.
  virtual void SetRenderMode(RenderMode mode) = 0;
  virtual RenderMode GetMode() const = 0;
  /// Default white.
  virtual void SetColor(const Point3& color) = 0;
  /// Every mode blends by opacity x texel coverage, clamped to 0..1; a pixel of no coverage writes no depth. Default 1.
  virtual void SetOpacity(float opacity) = 0;
  virtual float GetOpacity() const = 0;
  /// Switches the depth test and the depth write together. Default on.
  virtual void SetZBuffer(bool on) = 0;
  virtual bool GetZBuffer() const = 0;
  /// False, for edge passes and shadows, keeps the depth test and stops depth writes. Default true.
  virtual void SetFillMode(bool on) = 0;
  /// True, the default, keeps the faces whose (B - A) x (C - A) points at the eye; false keeps the others. The side is
  /// that of the object's own space, so a mirroring matrix does not swap it.
  virtual void SetCullSide(bool front) = 0;
  /// Whether edges are smoothed. Default off.
  virtual void SetAntiAlias(bool on) = 0;
  /// An edge is drawn where depth x (1 + 0.005 x bias) reaches the stored depth. Default 1.
  virtual void SetEdgeBias(float bias) = 0;
  virtual float GetEdgeBias() const = 0;

  /// Null empties the stage. The descriptor is copied; the pixels, of 8 or 32 bits, must stay until the stage is set
  /// again or the scene ends.
  virtual void SetTexture(const SurfaceDesc* surface, Flags<TextureHint> hints, TextureStage stage) = 0;
  /// The diffuse and bump stages are read at uv x scale + offset. Defaults 1 and 0.
  virtual void SetTextureScale(float u, float v) = 0;
  virtual void SetTextureOffset(float u, float v) = 0;
  /// True reads the diffuse texture at full size whatever its hints.
  virtual void SetNoMipmaps(bool none) = 0;
  virtual bool HasDefaultLightTexture() const = 0;
  /// The device's own light map, which also stands in while the light stage is empty.
  virtual const SurfaceDesc* GetDefaultLightTexture() = 0;

  /// @}
  /// @name The current object
  /// Hand over the arrays, in object space, then the transform. Their lengths are independent, an empty one is absent,
  /// and they must stay as they are until the object's last draw.
  /// @{

  virtual void SetVertexPositions(std::span<const Point3> positions) = 0;
  /// Any length will do. Without normals each face is lit by its own.
  virtual void SetVertexNormals(std::span<const Point3> normals) = 0;
  /// A hint.
  virtual void SetVertexAux(std::span<const Point3> points) = 0;
  /// u and v in x and y. Without them the object is drawn untextured.
  virtual void SetVertexTexCoords(std::span<const Point3> texCoords) = 0;
  /// Starts the object, and resets the face flags and the face base. View space is position x `matrix`, times `scale`,
  /// plus `offset`. `withinDepthLimit` is a hint. False when there are no positions.
  virtual bool SetObjectTransform(const Matrix34& matrix, const Point3& scale, const Point3& offset,
                                  bool withinDepthLimit) = 0;
  /// Hints.
  virtual void SetInverseTransform(const Matrix34& inverse) = 0;
  virtual void SetInverseTransformEx(const Matrix34& inverse) = 0;
  virtual void SetNormalTransform(const Matrix34& matrix) = 0;
  virtual void EnableTexCoords() = 0;

  /// @}
  /// @name Drawing
  /// `normals` and `texCoords` run parallel to the position indices; where one is empty, those stand in for it.
  /// @{

  /// Fills a triangle for each three indices, and sets its face flag.
  virtual void DrawTriangles(Indices positions, Indices normals, Indices texCoords) = 0;
  /// Fills a quadrilateral for each four position indices.
  virtual void DrawSegments(Indices quads) = 0;
  /// Sets the face flags as `DrawTriangles` would, and draws nothing.
  virtual void ClassifyFaces(Indices positions) = 0;
  /// The number, among the face flags, of the first triangle of the next fill or classification.
  virtual void SetFaceBase(uint32_t face) = 0;
  /// Under the cull side of the time of drawing. Valid until the next fill, classification or object.
  virtual FaceFlags GetFaceFlags() const = 0;

  /// Draws a line one pixel wide for each two indices, shaded as the current mode shades surfaces.
  virtual void DrawEdges(Indices positions, Indices normals, Indices texCoords) = 0;
  /// The same with position indices alone.
  virtual void DrawEdgeIndices(Indices positions) = 0;
  /// Closes an edge pass. A hint.
  virtual void EndEdges() = 0;
  /// A smooth line between two pixel positions, whatever the depth, in 0x00RRGGBB at the opacity `weight` / 256.
  virtual void DrawLine2D(float x0, float y0, float x1, float y1, uint32_t color, float weight) = 0;

  /// @}
  /// @name Picking
  /// `RenderMode::Pick` draws into a depth buffer of its own, and records a hit when a pixel passes its test. So hits
  /// come in drawing order, and the last is the nearest.
  /// @{

  /// What the next draws record, once at most.
  virtual void SetPickId(uint32_t tag, KLRInstance3d* instance) = 0;
  /// Starts a pick: forgets the hits and their depths.
  virtual void ClearPickHits() = 0;
  virtual uint32_t GetPickHitCount() const = 0;
  /// Valid until the next hit or `ClearPickHits`.
  virtual std::span<const PickHit> GetPickHits() const = 0;

  /// @}
  /// @name Accumulation
  /// @{

  /// The offset of a refinement pass, in pixels: within +-0.5, and zero for pass 0. `scale` is a hint.
  virtual Point3 MakeJitter(const Point3& scale, uint32_t pass) const = 0;
  /// Moves all projected geometry by x and y pixels.
  virtual void SetJitter(const Point3& jitter) = 0;
  virtual float GetPassWeight(uint32_t pass) const = 0;
  virtual void ClearAccumulation() = 0;
  /// Adds `weight` x the frame to the sum, inside the clip.
  virtual void AccumulateBand(float weight) = 0;
  /// Writes sum / `weight` to the frame, inside the clip, and keeps the sum. Nothing unless `weight` is positive.
  virtual void SetAccumulatedWeight(float weight) = 0;

  /// @}

 protected:
  ~IRasterDevice() = default;
};

/// The outside component that draws triangles. A host serves it as "IRasterizer3d" and "IRasterizerMMX3d".
class IRasterizer3d : public virtual IUnknown {
 public:
  static constexpr Guid kId{"D03C65E0-9957-11D3-869E-0050048D50A3"};

  /// Never null; lives as long as the rasterizer.
  virtual IRasterDevice* GetDevice() = 0;
};

}  // namespace dioramix
