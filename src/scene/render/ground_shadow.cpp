/*
 * Draws the casters of a scene from straight above into a 256 by 256 texture, blurs the result and
 * shows it on a square plane beneath them. Fit comes first: it makes the textures and the plane
 * when there is no plane yet, measures the casters and sizes the plane. Render then builds its
 * view from the same bounds, size and share, which is what makes picture and plane line up. The
 * texture in use is chosen from the settings at each call, so after a switch of blending
 * UpdatePlaneTexture has to put the other one on the plane.
 */
#include "scene/render/ground_shadow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/numeric.h"
#include "imaging/exp_blur.h"
#include "imaging/pixel_canvas.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/material.h"
#include "scene/render/pixel_color.h"
#include "scene/render/shadow_target.h"

namespace dioramix {
namespace {

constexpr int32_t kTextureSize = 256;
constexpr float kTextureCenter = kTextureSize / 2.0f;
constexpr uint32_t kNoShadow = 255;
/// The share of the texture's width that the casters take without blur. It falls to nothing at kRadiusLimit.
constexpr double kSharpShare = 0.7;
constexpr float kRadiusLimit = 64;
/// Squeezes height out of the view from above, which makes its perspective a parallel projection.
constexpr float kFlatten = 0.0001f;
/// Above the layers that scenes use, so that the plane is drawn first.
constexpr int32_t kPlaneLayer = 1000;

ComPtr<KLRTexture> MakeTexture(int32_t bitsPerPixel) {
  ComPtr<KLRTexture> texture = MakeObject<KLRTexture>();
  if (!texture->CreateImage(kTextureSize, kTextureSize, bitsPerPixel)) return nullptr;
  // The casters are drawn with z running up the picture; on the plane v runs against z.
  texture->SetScaleY(-1);
  return texture;
}

// The square has side 1 and is centred on the origin, so the scale in PlacePlane is directly the
// plane's side length and the translation its centre.
ComPtr<KLRGeometry3d> MakeUnitSquare(IHostServices* services) {
  static constexpr std::array<Point3, 4> kCorners{{{-.5f, 0, -.5f}, {.5f, 0, -.5f}, {.5f, 0, .5f}, {-.5f, 0, .5f}}};
  static constexpr std::array<Point2, 4> kTexCoords{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  static constexpr std::array<uint32_t, 6> kFaces{0, 1, 2, 2, 3, 0};

  ComPtr<KLRGeometry3d> square = MakeObject<KLRGeometry3d>();
  if (!square->SetPoints3(GeometryPointKind::Positions, kCorners) ||
      !square->SetPoints2(GeometryPointKind::TexCoords, kTexCoords) || !square->SetFaces(2, kFaces)) {
    return nullptr;
  }
  square->GenerateNormals(services);
  square->BuildEdgeTable();
  square->UpdateBounds();
  square->ReverseBackFaceDir();
  return square;
}

}  // namespace

bool GroundShadow::Fit(KLRInstance3d& root, const Matrix34& worldToGround, IHostServices* services) {
  // MakePlane sets plane_ only after the textures exist, so a plane that is not null vouches for
  // all of them. A partial failure is freed, and the next Fit starts afresh.
  if (!plane_ && !(MakeTextures() && MakePlane(services))) {
    Free();
    return false;
  }
  worldToGround_ = worldToGround;
  FindCasters(root);
  // This needs the bounds from FindCasters and must precede PlacePlane, which reads the height.
  if (settings_.bound) settings_.y = bounds_.min.y;
  PlacePlane();
  ActiveTexture()->SetDirty(true);
  return true;
}

bool GroundShadow::Render(IRasterDevice& device, const std::function<void(const View&)>& drawCasters) {
  // Relies on a successful Fit, which made the texture and sized the depth buffer.
  const SurfaceDesc texture = *ActiveTexture()->GetSurfaceDesc();
  SurfaceDesc depth;
  depth.Init(depth_.data(), kTextureSize * sizeof(uint32_t), kTextureSize, kTextureSize, 32);
  // The picture starts in the back colour, so that the blur fades the shadow into the background.
  PixelCanvas().FillRect(texture, {}, settings_.blended ? kNoShadow : ColorToRGB(device.GetBackColor()));
  {
    // The target lives only in this block, so it is destroyed before the blur rewrites the same
    // pixels.
    const ShadowTarget target(device, texture, depth, deviceState_, bounds_.Size().y);
    if (!target.IsAccepted()) return false;
    device.SetState(RasterState::ShadowColor, ColorToPixel(device.GetBitsPerPixel(), settings_.color));
    drawCasters(ViewFromAbove());
  }

  // The blur works in place and must match the texture's depth: 8 bits for the mask, 32 for the
  // picture.
  const auto blur = settings_.blended ? ExpBlur8 : ExpBlur32;
  if (BlurRadius() > 0) blur(texture, texture, BlurRadius(), /*horizontal=*/true, /*vertical=*/true);
  return true;
}

void GroundShadow::UpdatePlaneTexture() {
  KLRMaterial* material = plane_ ? plane_->GetMaterial(0) : nullptr;
  if (material) material->SetDiffuseTexture(ActiveTexture());
}

void GroundShadow::Free() {
  plane_.Reset();
  picture_.Reset();
  mask_.Reset();
  // Assigning a new vector gives the memory back, which clear() would not do.
  depth_ = std::vector<uint32_t>();
  hasCasters_ = false;
}

bool GroundShadow::MakeTextures() {
  picture_ = MakeTexture(32);
  mask_ = MakeTexture(8);
  depth_.resize(size_t{kTextureSize} * kTextureSize);
  return picture_ && mask_;
}

bool GroundShadow::MakePlane(IHostServices* services) {
  const ComPtr<KLRGeometry3d> square = MakeUnitSquare(services);
  if (!square) return false;
  const ComPtr<KLRMaterial> material = MakeObject<KLRMaterial>();
  material->SetRenderMode(RenderMode::Texture);

  plane_ = MakeObject<KLRInstance3d>();
  plane_->SetGeometry(square.Get());
  plane_->SetMaterial(0, material.Get());
  plane_->SetRenderLayer(kPlaneLayer);
  plane_->SetZBuffered(false);
  plane_->SetAntiAliased(false);
  UpdatePlaneTexture();
  return true;
}

/// Billboards and the children of collapsed groups count, although they are not drawn. Stored scenes rely on it.
void GroundShadow::FindCasters(KLRInstance3d& root) {
  bounds_ = {};
  hasCasters_ = false;
  KLRInstanceTreeIterator tree(&root, worldToGround_);
  for (KLRInstance3d* instance = &root; instance; instance = tree.Next()) {
    // Done before the test below, so that instances that cast nothing lose their mark too.
    instance->SetFlag(InstanceFlag::ShadowChanged, false);
    KLRGeometry3d* geometry = instance->GetGeometry();
    if (!geometry || !instance->CastsShadow()) continue;

    geometry->UpdateBounds();
    // The object matrix applies first, then the tree's matrix, which starts from worldToGround_;
    // the box therefore ends in the space of the ground.
    const Box3 box = (geometry->GetObjectMatrix() * tree.GetWorldMatrix()).TransformBox(geometry->GetBounds());
    // The first box replaces the default one, whose value thus never enters the result.
    if (!hasCasters_) bounds_ = box;
    bounds_.Union(box);
    hasCasters_ = true;
  }
}

void GroundShadow::PlacePlane() {
  const float share = CasterShare();
  const Point3 center = bounds_.Center();
  Matrix34 placement = Matrix34::Identity();
  // The plane is wider than the casters by the margin: casters 2 wide at a share of 0.7 get a
  // plane about 2.86 wide.
  placement.Scale(Point3{CasterSize(), 1, CasterSize()} / share);
  placement.Translate({center.x, settings_.y, center.z});
  plane_->SetLocalMatrix(placement);
}

float GroundShadow::BlurRadius() const {
  // A negative or NaN radius counts as no blur, and 100 becomes 63.
  return settings_.radius > 0 ? std::min(settings_.radius, kRadiusLimit - 1) : 0;
}

/// The share of the texture's width that the casters take; the margin is for the blur.
float GroundShadow::CasterShare() const {
  // A radius of 32 gives (64 - 32) * 0.7 / 64 = 0.35. The cap of 63 still leaves about 0.011, so
  // PlacePlane never divides by zero.
  return static_cast<float>((double{kRadiusLimit} - BlurRadius()) * kSharpShare / kRadiusLimit);
}

/// The longer horizontal side of the casters; 2 when they have none.
float GroundShadow::CasterSize() const {
  const float size = std::max(bounds_.Size().x, bounds_.Size().z);
  // Zero, subnormal, infinite and NaN sizes all fall back, since ViewFromAbove divides by the
  // result.
  return std::isnormal(size) ? size : 2;
}

View GroundShadow::ViewFromAbove() const {
  const float share = CasterShare();
  View view;
  view.matrix = worldToGround_;
  view.matrix.RotateEuler({0, static_cast<float>(kHalfPi), 0});
  view.matrix.Scale({share, share, kFlatten});
  // Depths end up close to 1: a height of 100 changes them by only 0.01, so the perspective
  // division hardly moves a point.
  view.matrix.Translate({0, 0, 1});

  // With a size of 4 and a share of 0.7, scale is 64 and a unit covers 64 * 0.7 = 44.8 pixels. The
  // plane is 4 / 0.7 units wide, which is exactly the 256 pixels of the texture.
  const float scale = kTextureSize / CasterSize();
  const Point3 center = bounds_.Center();
  view.screenScale = {scale, -scale, 1};
  view.screenOffset = {kTextureCenter - center.x * scale * share, kTextureCenter + center.z * scale * share, 0};
  return view;
}

}  // namespace dioramix
