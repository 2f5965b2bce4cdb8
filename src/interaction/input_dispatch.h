#pragma once

#include <cstdint>
#include <string_view>

#include "interaction/event_router.h"
#include "interaction/pointer_tracker.h"

namespace dioramix {

/// The way of one mouse or key input through a scene. It can make several events: "MouseExit" and "MouseEnter" when
/// the pointer is over something new, then its own. None follows an event whose action clears the scene.
class InputDispatch {
 public:
  /// `device` drew the last frame. Without one, the pointer is over nothing.
  InputDispatch(KLRScene& scene, EventRouter& router, PointerTracker& tracker, IRasterDevice* device);
  InputDispatch(const InputDispatch&) = delete;
  InputDispatch& operator=(const InputDispatch&) = delete;
  ~InputDispatch();

  /// The position is that of the scene's cursors, which it must have. True if an interactor handled an event, or a
  /// label was folded or unfolded.
  bool Run(HostEvent& input);

 private:
  Rect GetView() const;
  void Describe(Point2 previous, Point2 position);
  void TrackHover(Point2 position, bool pick);
  void AimAtPressedObject();
  void Deliver(std::string_view name);
  void DeliverTo(IKLRComponent* target, std::string_view name);
  bool IsSceneCleared() const { return router_.GetResetCount() != resetCount_; }

  KLRScene& scene_;
  EventRouter& router_;
  PointerTracker& tracker_;
  IRasterDevice* device_;
  uint32_t resetCount_;
  ComPtr<KLREvent> event_ = MakeObject<KLREvent>();
  bool handled_ = false;
};

}  // namespace dioramix
