/*
 * Declares the object that holds a scene's interaction state and answers for it through one
 * interface, mostly by handing calls on to its router and tracker.
 */
#pragma once

#include "interaction/event_router.h"
#include "interaction/pointer_tracker.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

class SceneInteraction : public Implements<SceneInteraction, IKLRSceneInteraction> {
 public:
  KLRInteractorNode* GetInteractorRoot() override { return &router_.GetRoot(); }
  bool AddInteractor(IKLRInteractor& interactor) override;
  // Clears the router alone. The tracker still counts the buttons that are down, so a release
  // after a reset still matches its press.
  void Reset() override { router_.Reset(); }

  bool PostDelayedEvent(KLRScene& scene, IKLREvent& event, float delay) override;
  bool FireDueEvents(KLRScene& scene) override;
  IKLREvent* GetCurrentEvent() const override { return router_.GetCurrentEvent(); }

  bool DispatchInput(KLRScene& scene, HostEventBase* event, IRasterDevice* device) override;
  bool SetFocus(KLRScene& scene, IKLRComponent* object) override;

  void ManipulateSelection(KLRScene& scene, Point previous, Point current, float factor) override;
  void FitToUnitBox(KLRScene& scene) override;

 private:
  EventRouter router_;
  PointerTracker tracker_;
};

}  // namespace dioramix
