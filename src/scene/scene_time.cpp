// The scene's tree of time elements, and the step that runs it.

#include "scene/object_resolver.h"
#include "scene/objects/camera.h"
#include "scene/render/scene_renderer.h"
#include "scene/scene.h"
#include "scene/scene_clock.h"

namespace dioramix {
namespace {

// Finds the animator by its path and writes an empty value to its trigger property. False if
// nothing is found there, if it is no time element, or if it refuses the write; CameraHome then
// moves the camera itself.
bool TriggerHomeAnimator(KLRScene& scene) {
  const ComPtr<IKLRComponent> found = ResolveObjectPath(&scene, "KLRAnimator.KLRCameraHome");
  IKLRTimeBase* animator = AsTimeElement(found.Get());
  return animator && animator->SetProperty("trgr"_cc, {});
}

}  // namespace

IKLRTimeBase* KLRScene::GetRootTimeBase() const { return rootTime_.Get(); }

int32_t KLRScene::GetTimeChildCount() const { return GetRootTimeBase() ? GetRootTimeBase()->GetChildCount() : 0; }

IKLRTimeBase* KLRScene::GetTimeChild(int32_t index) const {
  return GetRootTimeBase() ? GetRootTimeBase()->GetChildTime(index) : nullptr;
}

bool KLRScene::AddTime(IKLRTimeBase* element, KLRRepository* owner) {
  return GetRootTimeBase() && GetRootTimeBase()->AddChild(element, owner);
}

// A null repository and an entry that is no time element both give a null element, and so false.
bool KLRScene::AddTimeFromRepository(KLRRepository* repository, int32_t id) {
  IKLRTimeBase* element = repository ? AsTimeElement(repository->GetTime(id)) : nullptr;
  return element && AddTime(element);
}

bool KLRScene::RemoveTimeAt(int32_t index) { return GetRootTimeBase() && GetRootTimeBase()->RemoveChildAt(index); }

float KLRScene::SceneClock() const { return ReadSceneClock(fixedTimeStep_); }

bool KLRScene::AdvanceFrame(IRasterDevice* device, FramePass pass, std::optional<float> time) {
  // An action may have the host drop the scene.
  const ComPtr<KLRScene> self = this;

  // Paired with CloseFrame at the end. The code between them must not return early, or the frame
  // would stay open.
  if (device) renderer_->OpenFrame(*device);
  BeginLoadFrame();
  // Events fire before the time elements are counted, so an element that an action adds already
  // takes part in this frame.
  FireDueEvents();
  ProcessPendingLoads();
  bool changed = false;
  if (GetTimeChildCount() == 0) {
    // The clock stands still without time elements, but the camera must still show what its properties were given.
    if (pass == FramePass::Animate) camera_->UpdateViewMatrix();
  } else {
    changed = pass == FramePass::Animate ? Animate(device, time) : RenderTime(device, pass);
  }
  if (device) renderer_->CloseFrame(*device);
  return changed;
}

// Moves loading along without a frame, in the same order as AdvanceFrame: the interpreter begins
// its frame before pending loads are processed.
bool KLRScene::AdvanceLoads() {
  BeginLoadFrame();
  return ProcessPendingLoads();
}

void KLRScene::BeginLoadFrame() {
  if (interpreter_) interpreter_->BeginFrame();
}

void KLRScene::CameraHome(bool reset, bool animate) {
  if (reset) camera_->RestoreHome(/*resetToDefaults=*/true);
  // The camera jumps home if no animation is wanted or none could be triggered. Once the animator
  // is triggered, the move is left to it.
  if (!animate || !TriggerHomeAnimator(*this)) camera_->RestoreHome(/*resetToDefaults=*/false);
  camera_->UpdateViewMatrix();
  ResetPasses();
}

bool KLRScene::Animate(IRasterDevice* device, std::optional<float> time) {
  // Kept in a member because RenderTime draws the later passes at this same time.
  frameTime_ = time ? *time : SceneClock();

  // Time elements may change the device's clip while they tick, so it is saved here and put back
  // afterwards.
  const Rect clip = device ? device->GetClipRect() : Rect{};
  // The temporary pointer holds the root for the whole call, even if an action makes the scene let
  // go of it.
  const bool changed = ComPtr(GetRootTimeBase())->Tick(device, frameTime_);
  if (device) device->SetClip(&clip);

  // Must follow the tick, so that the matrix includes what animators have just written to the
  // camera.
  camera_->UpdateViewMatrix();
  if (const ComPtr<IHostServices> services = services_) services->Tick();
  return changed;
}

bool KLRScene::RenderTime(IRasterDevice* device, FramePass pass) {
  // The host lays the edge effect over the finished frame, once.
  if (pass < FramePass::Background || pass > FramePass::Refined) return false;
  return ComPtr(GetRootTimeBase())->Render(device, frameTime_, pass);
}

}  // namespace dioramix
