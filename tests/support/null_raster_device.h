/*
 * Implements the whole raster device interface with stubs, so that a test can derive from it and
 * write only the few methods it cares about. Methods without a result ignore their arguments, and
 * the others return a value-initialized result: false, zero, null or empty. The class has no
 * fields, so nothing passed to a setter comes back from a getter, and no call depends on an
 * earlier one.
 */
#pragma once

#include "scene/raster_device.h"

namespace dioramix {

/// A device that does nothing. A test overrides the operations that it watches.
class NullRasterDevice : public IRasterDevice {
 public:
  // Allows a test's device to be deleted through a pointer to this class.
  virtual ~NullRasterDevice() = default;

  // False here, as in Activate, LockSurface and SetTarget, tells a caller that checks the result
  // that the step did not succeed. A test of what comes after such a step has to override it.
  bool Create(int32_t, int32_t, int32_t) override { return {}; }
  bool Activate() override { return {}; }
  // Null, so code that reads the surface needs an override that returns a real description.
  SurfaceDesc* GetSurfaceDesc() override { return {}; }
  // The size is 0 x 0 by default, which matters to code that divides by it or loops over pixels.
  int32_t GetWidth() const override { return {}; }
  int32_t GetHeight() const override { return {}; }
  int32_t GetBitsPerPixel() const override { return {}; }
  Rect GetViewRect() const override { return {}; }
  void BeginScene() override {}
  void EndScene() override {}
  bool LockSurface() override { return {}; }
  void UnlockSurface() override {}
  void BindSurface(const SurfaceDesc*) override {}
  void SetClipRect(const Rect&) override {}
  void SetClip(const Rect*) override {}
  Rect GetClipRect() const override { return {}; }
  void SetBackColor(const Point3&) override {}
  Point3 GetBackColor() const override { return {}; }
  void SetBackImage(const SurfaceDesc*) override {}
  void SetForeImage(const SurfaceDesc*) override {}
  void SetOrigin(int32_t, int32_t) override {}
  void PaintToDC(const DeviceContext&) override {}
  void SetDither(bool) override {}
  bool SetTarget(const SurfaceDesc&) override { return {}; }
  void ReleaseTarget() override {}
  void SetDepthTarget(const SurfaceDesc&) override {}
  const SurfaceDesc* GetDepthTarget() override { return {}; }
  void SetShadowOption(uint32_t) override {}
  void SetShadowPassScale(float) override {}
  float GetShadowPassScale() const override { return {}; }
  void SetShadowPassState(uint32_t) override {}
  uint32_t GetShadowPassState() const override { return {}; }
  void SetDepthCueMode(DepthCueMode) override {}
  void SetDepthCueColor(const Point3&) override {}
  void SetDepthCueRange(float, float) override {}
  void SetPassNumber(uint32_t) override {}
  void SetProjectionScale(const Point3&) override {}
  void SetProjectionOffset(const Point3&) override {}
  float GetDepthLimit() const override { return {}; }
  // An empty optional, meaning no box at all, which is not the same as a box without extent.
  std::optional<Box3> ProjectBox(const Matrix34&, const Point3&, const Point3&, const Box3&) const override {
    return {};
  }
  // Reports each rectangle as hidden, so a caller that culls by this answer draws nothing.
  bool TestRectVisible(const Rect&, float, bool) const override { return {}; }
  void ResetState() override {}
  bool IsStateValid() const override { return {}; }
  void CommitState() override {}
  void SetState(RasterState, uint32_t) override {}
  // Zero for any state, even just after SetState. Code that saves a state, changes it and restores
  // it will therefore write back zero.
  uint32_t GetState(RasterState) const override { return {}; }
  void SetStateFloat(RasterFloatState, float) override {}
  void SetRenderMode(RenderMode) override {}
  RenderMode GetMode() const override { return {}; }
  void SetColor(const Point3&) override {}
  void SetOpacity(float) override {}
  // Also zero after SetOpacity(1), so a test that follows opacity must override both methods.
  float GetOpacity() const override { return {}; }
  void SetZBuffer(bool) override {}
  bool GetZBuffer() const override { return {}; }
  void SetFillMode(bool) override {}
  void SetCullSide(bool) override {}
  void SetAntiAlias(bool) override {}
  void SetEdgeBias(float) override {}
  float GetEdgeBias() const override { return {}; }
  void SetTexture(const SurfaceDesc*, Flags<TextureHint>, TextureStage) override {}
  void SetTextureScale(float, float) override {}
  void SetTextureOffset(float, float) override {}
  void SetNoMipmaps(bool) override {}
  bool HasDefaultLightTexture() const override { return {}; }
  const SurfaceDesc* GetDefaultLightTexture() override { return {}; }
  void SetVertexPositions(std::span<const Point3>) override {}
  void SetVertexNormals(std::span<const Point3>) override {}
  void SetVertexAux(std::span<const Point3>) override {}
  void SetVertexTexCoords(std::span<const Point3>) override {}
  // Callers that skip an object when this returns false never get as far as the draw calls, so a
  // test that counts those has to return true here.
  bool SetObjectTransform(const Matrix34&, const Point3&, const Point3&, bool) override { return {}; }
  void SetInverseTransform(const Matrix34&) override {}
  void SetInverseTransformEx(const Matrix34&) override {}
  void SetNormalTransform(const Matrix34&) override {}
  void EnableTexCoords() override {}
  void DrawTriangles(Indices, Indices, Indices) override {}
  void DrawSegments(Indices) override {}
  void ClassifyFaces(Indices) override {}
  void SetFaceBase(uint32_t) override {}
  FaceFlags GetFaceFlags() const override { return {}; }
  void DrawEdges(Indices, Indices, Indices) override {}
  void DrawEdgeIndices(Indices) override {}
  void EndEdges() override {}
  void DrawLine2D(float, float, float, float, uint32_t, float) override {}
  void SetPickId(uint32_t, KLRInstance3d*) override {}
  void ClearPickHits() override {}
  // Agrees with the empty span of GetPickHits. A test that feeds in hits should override the two
  // together, or the count and the list will contradict each other.
  uint32_t GetPickHitCount() const override { return {}; }
  std::span<const PickHit> GetPickHits() const override { return {}; }
  Point3 MakeJitter(const Point3&, uint32_t) const override { return {}; }
  void SetJitter(const Point3&) override {}
  // Each pass weighs nothing, so a sum of weights stays 0 and cannot serve as a divisor.
  float GetPassWeight(uint32_t) const override { return {}; }
  void ClearAccumulation() override {}
  void AccumulateBand(float) override {}
  void SetAccumulatedWeight(float) override {}
};

}  // namespace dioramix
