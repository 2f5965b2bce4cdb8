/*
 * Posts an event once a requested URL has arrived.
 */
#include "interaction/actions/send_event_action.h"

#include "component/host_services.h"
#include "interaction/event.h"
#include "scene/scene.h"

namespace dioramix {

ResultCode KLRSendEventAction::Notify(int32_t status) {
  if (status == 0 && services_ && !event_.IsEmpty()) {
    const ComPtr<KLRScene> scene = GetSceneService<KLRScene>(services_.Get());
    if (!scene) return kOk;
    PostNamedEvent(*scene, event_, delay_);
  }
  // Dropping the services makes later calls do nothing, after a failure as after a success.
  services_.Reset();
  return kOk;
}

}  // namespace dioramix
