#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/box3.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/texture.h"
#include "scene/render/render_context.h"

namespace dioramix {

class IHostServices;

/// The soft shadow under a scene: the casters seen from straight above, blurred, on a square plane.
class GroundShadow {
 public:
  /// `settings` must outlive it. A bound shadow writes its height there.
  explicit GroundShadow(GroundShadowSettings& settings) : settings_(settings) {}

  /// Finds the casters below `root`, clears their marks, and fits the plane under them. `worldToGround` leads to the
  /// space in which the plane is level. False, with everything freed, when the textures or the plane cannot be made.
  bool Fit(KLRInstance3d& root, const Matrix34& worldToGround, IHostServices* services);

  /// After `Fit`, has `drawCasters` draw the scene into the texture from the view that it is given, and blurs that.
  /// False when the device cannot draw into the texture.
  bool Render(IRasterDevice& device, const std::function<void(const View&)>& drawCasters);

  /// Puts the texture that the settings ask for on the plane.
  void UpdatePlaneTexture();
  void Free();

  /// Null before the first `Fit`.
  KLRInstance3d* GetPlane() const { return plane_.Get(); }
  bool HasCasters() const { return hasCasters_; }

 private:
  bool MakeTextures();
  bool MakePlane(IHostServices* services);
  void FindCasters(KLRInstance3d& root);
  void PlacePlane();

  KLRTexture* ActiveTexture() const { return settings_.blended ? mask_.Get() : picture_.Get(); }
  float BlurRadius() const;
  float CasterShare() const;
  float CasterSize() const;
  View ViewFromAbove() const;

  GroundShadowSettings& settings_;
  ComPtr<KLRTexture> picture_;  ///< 32 bits: the shadow over the back colour.
  ComPtr<KLRTexture> mask_;     ///< 8 bits: 255 where there is no shadow.
  std::vector<uint32_t> depth_;
  ComPtr<KLRInstance3d> plane_;
  uint32_t deviceState_ = 0;

  Matrix34 worldToGround_ = Matrix34::Identity();
  Box3 bounds_;  ///< Of the casters, in the space of the ground.
  bool hasCasters_ = false;
};

}  // namespace dioramix
