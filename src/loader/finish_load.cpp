/*
 * Brings a scene into its starting state after a walk. The order counts where one step uses
 * another's result: time elements are reset before their key values are captured, and the done
 * event is posted after that.
 */
#include "loader/finish_load.h"

#include "animation/keys/keys_animator.h"
#include "interaction/event.h"
#include "loader/camera_home.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance3d.h"
#include "scene/time_tree_iterator.h"

namespace dioramix {
namespace {

constexpr int32_t kLastVersionWithClickThroughLabels = 3;

void ResetLoadedTimeElements(LoadState& load) {
  KLRTimeTreeIterator walk(load.GetScene().GetRootTimeBase());
  while (IKLRTimeBase* element = walk.Next()) {
    // Elements without this loader's tag keep their state, so a load into a running scene does not
    // reset them.
    if (!load.IsTagged(*element)) continue;
    // Not recursive, since the walk comes to the descendants itself and a recursive reset would
    // not ask for their tags.
    element->Reset(/*recursive=*/false);
    if (auto* keys = As<KLRKeysAnimator>(element)) keys->CaptureKeyValues();
  }
}

/// Of the whole scene and not only of this load; stored scenes rely on it.
void MakeLabelsClickThrough(KLRScene& scene) {
  KLRInstanceTreeIterator walk(scene.GetRootInstance());
  while (KLRInstance3d* instance = walk.Next()) {
    if (instance->GetLayer2d()) instance->SetClickThrough(true);
  }
}

}  // namespace

void FinishLoad(LoadState& load) {
  KLRScene& scene = load.GetScene();
  load.GetPendingStreams().StartIn(scene);
  scene.GetCamera()->SaveHome();
  scene.UpdateTranslucency();
  scene.GetRootInstance()->SetFlag(kChangeMarks, true);  // Changed materials and textures ask for no redraw.
  if (load.GetMemory().cameraRead) BuildCameraHome(scene);

  ResetLoadedTimeElements(load);
  PostNamedEvent(scene, load.GetMemory().doneEvent, load.GetMemory().doneDelay);
  // Version 3 still passes, 4 does not.
  if (load.GetVersion() <= kLastVersionWithClickThroughLabels && !scene.HasProperty(kHasOutsideAnimators)) {
    MakeLabelsClickThrough(scene);
  }
}

}  // namespace dioramix
