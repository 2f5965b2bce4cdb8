// Prepares a vector of triangles for traversal: their bounds, and a plane for each varying.

#if defined(DIORAMIX_RASTER_TRIANGLE_SETUP_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_TRIANGLE_SETUP_INL_H
#undef DIORAMIX_RASTER_TRIANGLE_SETUP_INL_H
#else
#define DIORAMIX_RASTER_TRIANGLE_SETUP_INL_H
#endif

#include "outside/rasterizer/sampler-inl.h"
#include "outside/rasterizer/snapped_triangles-inl.h"
#include "outside/rasterizer/triangle_fill.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// A value that is linear on the screen: at the first corner, and its change for each pixel.
struct Planes {
  Floats value, perX, perY;
};

/// Every way of traversal interpolates by this, so a pixel does not depend on which was taken, nor on the clip.
HWY_INLINE Floats Evaluate(const Planes& planes, Floats dx, Floats dy) {
  return planes.value + planes.perY * dy + planes.perX * dx;
}

/// A clockwise triangle in each lane.
struct TriangleBatch {
  SnappedTriangles triangles;
  RectLanes bounds;
  IntMask drawn;            ///< The lanes that are in use and have valid attributes.
  Floats originX, originY;  ///< The first corner, in pixels from the centre of the pixel (0, 0).
  Planes planes[kVaryingCount];
};

class TriangleSetup {
 public:
  /// `numbers` has an entry for each lane, of which the first `count` are to be drawn.
  HWY_INLINE TriangleSetup(const TriangleList& list, const uint32_t* numbers, size_t count, const DrawCall& call,
                           TriangleBatch& batch)
      : list_(list), numbers_(numbers), call_(call), batch_(batch) {
    batch.drawn = hn::FirstN(kInt, count);
    FetchCorners(list.mesh.positions, list.corners.positions, screen_);
    batch.triangles = SnappedTriangles::From(screen_[0], screen_[1], screen_[2]);
    batch.bounds = batch.triangles.PixelBounds(call.clip);
    SetUpGradients();
    batch.planes[kW] = PlanesThrough(screen_[0].z, screen_[1].z, screen_[2].z);
  }

  /// Counts the normals that `AddLighting` turns, and does no more.
  static HWY_INLINE void CountTurned(const TriangleList& list, const uint32_t* numbers, size_t count,
                                     const DrawCall& call, NormalTally& tally) {
    if (list.mesh.normals.count == 0) return;
    TriangleBatch batch;
    TriangleSetup setup(list, numbers, count, call, batch, kCornersOnly);
    Points values[3];
    setup.FetchCorners(list.mesh.normals, list.corners.normals, values);
    const IntMask inward = hn::RebindMask(kInt, setup.Inward(values));
    tally.faces += hn::CountTrue(kInt, batch.drawn);
    tally.turned += hn::CountTrue(kInt, hn::And(batch.drawn, inward));
  }

  HWY_INLINE void AddLighting() {
    Points values[3];
    if (list_.mesh.normals.count > 0) {
      FetchCorners(list_.mesh.normals, list_.corners.normals, values);
      TurnToSideDrawn(values);
    } else {
      values[0] = values[1] = values[2] = Normalize(FaceNormal());
    }
    if (call_.shading.lighting == Lighting::PerVertex) LookUpLight(values);
    AddVarying(kLightX, values[0].x, values[1].x, values[2].x);
    AddVarying(kLightY, values[0].y, values[1].y, values[2].y);
    AddVarying(kLightZ, values[0].z, values[1].z, values[2].z);
  }

  HWY_INLINE void AddTexCoords() {
    const Shading& shading = call_.shading;
    Points uv[3];
    FetchCorners(list_.mesh.texCoords, list_.corners.texCoords, uv);
    for (Points& corner : uv) {
      corner.x = corner.x * Splat(shading.textureScale.x) + Splat(shading.textureOffset.x);
      corner.y = corner.y * Splat(shading.textureScale.y) + Splat(shading.textureOffset.y);
    }
    AddVarying(kU, uv[0].x, uv[1].x, uv[2].x);
    AddVarying(kV, uv[0].y, uv[1].y, uv[2].y);
    if (shading.IsMipmapped()) {
      AddDerivatives(kU, kDuDx, kDuDy, uv[0].x, uv[1].x, uv[2].x);
      AddDerivatives(kV, kDvDx, kDvDy, uv[0].y, uv[1].y, uv[2].y);
    }
  }

 private:
  struct CornersOnly {};
  static constexpr CornersOnly kCornersOnly{};

  HWY_INLINE TriangleSetup(const TriangleList& list, const uint32_t* numbers, size_t count, const DrawCall& call,
                           TriangleBatch& batch, CornersOnly)
      : list_(list), numbers_(numbers), call_(call), batch_(batch) {
    batch.drawn = hn::FirstN(kInt, count);
    FetchCorners(list.mesh.positions, list.corners.positions, screen_);
  }

  HWY_INLINE Points FetchCorner(Records records, const uint32_t* indices) {
    const uint32_t* numbers = numbers_;
    const RecordLanes lanes = FetchRecords(records, [=](size_t lane) { return indices[size_t{3} * numbers[lane]]; });
    batch_.drawn = hn::And(batch_.drawn, lanes.outcodes == Splat(0));
    return lanes.value;
  }

  HWY_INLINE void FetchCorners(Records records, Indices indices, Points (&corners)[3]) {
    corners[0] = FetchCorner(records, indices.data());
    corners[1] = FetchCorner(records, indices.data() + (list_.clockwise ? 1 : 2));
    corners[2] = FetchCorner(records, indices.data() + (list_.clockwise ? 2 : 1));
  }

  HWY_INLINE void SetUpGradients() {
    const SnappedTriangles& t = batch_.triangles;
    batch_.originX = ToFloats(t.x[0]) * Splat(1.0f / kSubpixels);
    batch_.originY = ToFloats(t.y[0]) * Splat(1.0f / kSubpixels);
    const Floats scale = Splat(float{kSubpixels}) / t.Area();
    secondPerX_ = ToFloats(t.y[2] - t.y[0]) * scale;
    secondPerY_ = ToFloats(t.x[0] - t.x[2]) * scale;
    thirdPerX_ = ToFloats(t.y[0] - t.y[1]) * scale;
    thirdPerY_ = ToFloats(t.x[1] - t.x[0]) * scale;
  }

  HWY_INLINE Planes PlanesThrough(Floats a, Floats b, Floats c) const {
    return {a, (b - a) * secondPerX_ + (c - a) * thirdPerX_, (b - a) * secondPerY_ + (c - a) * thirdPerY_};
  }

  HWY_INLINE void AddVarying(Varying varying, Floats a, Floats b, Floats c) {
    batch_.planes[varying] = PlanesThrough(a * screen_[0].z, b * screen_[1].z, c * screen_[2].z);
  }

  /// By the quotient rule, w du/dx = d(uw)/dx - u dw/dx, which is linear in u and so a varying like any other.
  HWY_INLINE void AddDerivatives(Varying of, Varying alongX, Varying alongY, Floats a, Floats b, Floats c) {
    const Planes& p = batch_.planes[of];
    const Planes& w = batch_.planes[kW];
    AddVarying(alongX, p.perX - a * w.perX, p.perX - b * w.perX, p.perX - c * w.perX);
    AddVarying(alongY, p.perY - a * w.perY, p.perY - b * w.perY, p.perY - c * w.perY);
  }

  /// In view space, on the side of the eye, and of any length: the triangle's plane in (x, y, w), projected back.
  HWY_INLINE Points FaceNormal() const {
    const Projection& projection = call_.projection;
    const Points plane = Cross(Subtract(screen_[1], screen_[0]), Subtract(screen_[2], screen_[0]));
    const Points corner = {screen_[0].x - Splat(projection.offset.x), screen_[0].y - Splat(projection.offset.y),
                           screen_[0].z};
    return {plane.x * Splat(projection.scale.x), plane.y * Splat(projection.scale.y),
            Dot(plane, corner) * Splat(-projection.scale.z)};
  }

  /// Whether the normals point away from the side drawn.
  HWY_INLINE FloatMask Inward(const Points (&normals)[3]) const {
    return Dot(Add(Add(normals[0], normals[1]), normals[2]), FaceNormal()) < Splat(0.0f);
  }

  HWY_INLINE void TurnToSideDrawn(Points (&normals)[3]) const {
    const Floats sign = hn::IfThenElse(Inward(normals), Splat(-1.0f), Splat(1.0f));
    for (Points& normal : normals) normal = Scale(normal, sign);
  }

  /// Replaces each normal with its light.
  HWY_INLINE void LookUpLight(Points (&normals)[3]) const {
    const LevelLanes level(*call_.shading.light);
    for (Points& corner : normals) {
      const Words light = level.Sample(LightMapCoords(corner.x, corner.y), call_.shading.bilinear);
      corner = {ChannelValue<16>(light), ChannelValue<8>(light), ChannelValue<0>(light)};
    }
  }

  const TriangleList& list_;
  const uint32_t* numbers_;
  const DrawCall& call_;
  TriangleBatch& batch_;
  Points screen_[3];
  /// How the weights of the second and the third corner change for each pixel.
  Floats secondPerX_, secondPerY_, thirdPerX_, thirdPerY_;
};

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
