#pragma once

#include "host/device_source.h"
#include "host/hosted_scene.h"
#include "host/render_host.h"

namespace dioramix {

/// Turns a host's ticks and paints into pictures: a scene that changes has the changed area repainted, and one at rest
/// is refined.
class FrameLoop {
 public:
  /// A slice of refinement ends after this long, at pending input, or when it has a picture to show, which it does
  /// after the first pass, every second pass from the fourth, and the last. Time and input are looked at before each
  /// band of rows and each pass.
  static constexpr uint32_t kSliceMilliseconds = 100;

  FrameLoop(const HostedScene& scene, RenderHost& renderHost, DeviceSource& devices)
      : scene_(scene), renderHost_(renderHost), devices_(devices) {}

  /// Null before the first Paint.
  IRasterDevice* GetDevice() const { return devices_.Get(); }

  /// Advances the animations, and then updates or refines.
  void Tick();

  /// Renders what the Draw in progress asks for, or only copies it if refinement has just finished a picture.
  void Paint();

  /// Finds what has changed and has it repainted. False without a scene.
  bool UpdateAndInvalidate();

  /// Has the next tick update, whatever the scene says of itself.
  void MarkSceneChanged() { sceneChanged_ = true; }

  /// Gives up the refined picture, and the passes towards it.
  void DiscardRefinement();

 private:
  bool IsNothingToShow(const KLRScene& scene) const;
  void WatchScreenDepth();
  void UpdateViewport(KLRScene& scene) const;
  bool SizeDevice(IRasterDevice& device, const Rect& area);
  Rect SurveyChanges(KLRScene& scene, IRasterDevice& device);
  void Invalidate(const Rect& area);

  void RefineSlice(KLRScene& scene);
  bool RenderPass(KLRScene& scene, IRasterDevice& device);
  void ShowRefined(KLRScene& scene, IRasterDevice& device);

  void RenderAndPresent(KLRScene& scene);
  bool RenderScene(KLRScene& scene, IRasterDevice& device);
  bool ClearFrame(KLRScene& scene, IRasterDevice& device);
  void CopyPage(const SurfaceDesc& page, IRasterDevice& device) const;
  void Blit(IRasterDevice& device) const;

  const HostedScene& scene_;
  RenderHost& renderHost_;
  DeviceSource& devices_;

  Rect lastFrameRect_;       ///< What the previous update changed, in view pixels.
  int32_t deviceDepth_ = 0;  ///< Bits per pixel; 0 before the first frame.
  bool frameReady_ = false;  ///< The device holds a refined picture that has not been painted yet.
  bool sceneChanged_ = false;
  bool firstFrameDone_ = false;
};

}  // namespace dioramix
