/*
 * Turns one pointer or wheel movement into a camera movement. The camera's action is settled
 * first, the movement is then scaled and handed to `Navigate`, and last the passes are reset and
 * the root instance is marked as changed. The parameters come from the script context, the state
 * of the buttons from the scene.
 */
#include "interaction/actions/camera_action.h"

#include <cmath>

#include "interaction/script_context.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr float kMinScale = 0.00001f;

/// Nothing where the buttons leave the mode's default.
std::optional<NavAction> ActionForButtons(const KLRScene& scene, CameraMode mode) {
  const bool navigates = mode == CameraMode::Orbit || mode == CameraMode::Walk || mode == CameraMode::Panorama;
  if (!navigates || !scene.IsRightButtonDown()) return std::nullopt;
  // Left and right together pan in all three modes. The right button alone scales in Walk and
  // zooms in the other two.
  if (scene.IsLeftButtonDown()) return NavAction::Pan;
  return mode == CameraMode::Walk ? NavAction::Scale : NavAction::Zoom;
}

}  // namespace

ResultCode KLRCameraAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (!scene) return kNotFound;
  KLRCamera& camera = *scene->GetCameraForUpdate();

  bool chosen = camera.SelectActionFromKeys();
  if (const std::optional<ScriptBinding> event = context.LookupVariable("Event")) {
    const std::optional<String> name = event->Read<String>();
    if (!name) return kBadArgument;
    if (*name == "MouseWheel") {
      // This comes after the keys were asked, so the wheel overrides what they chose.
      camera.SetNavAction(NavAction::Zoom);
      chosen = true;
    }
  }

  const std::optional<int32_t> dx = context.GetVariableAs<int32_t>("_dx");
  const std::optional<int32_t> dy = context.GetVariableAs<int32_t>("_dy");
  if (!dx || !dy) return kBadArgument;
  const float scale = context.GetVariableAs<float>("_scale").value_or(1);
  if ((*dx == 0 && *dy == 0) || std::abs(scale) < kMinScale) return kActionDeclined;

  // With no button choice either, the camera keeps the action it has.
  if (!chosen) camera.SetNavAction(ActionForButtons(*scene, camera.GetCameraMode()).value_or(camera.GetNavAction()));
  camera.Navigate(static_cast<float>(*dx) * scale, static_cast<float>(*dy) * scale);
  scene->ResetPasses();
  scene->GetRootInstance()->SetFlag(InstanceFlag::Changed, true);
  return kOk;
}

}  // namespace dioramix
