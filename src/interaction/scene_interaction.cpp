/*
 * Joins the scene to the event router, the pointer tracker and the free functions that do the
 * work. An input passes through an InputDispatch made for it alone, while the router and the
 * tracker last from one input to the next.
 */
#include "interaction/scene_interaction.h"

#include "interaction/hover.h"
#include "interaction/input_dispatch.h"
#include "interaction/interpreter.h"
#include "interaction/manipulation.h"
#include "scene/scene.h"

namespace dioramix {

bool SceneInteraction::AddInteractor(IKLRInteractor& interactor) {
  return router_.GetRoot().InsertChild(&interactor, KLRInteractorNode::kAfterFirstChild) != nullptr;
}

bool SceneInteraction::PostDelayedEvent(KLRScene& scene, IKLREvent& event, float delay) {
  // An event that is not a KLREvent cannot be queued, and the answer is false.
  KLREvent* record = As<KLREvent>(&event);
  return record && router_.Post(*record, scene.SceneClock(), delay);
}

bool SceneInteraction::FireDueEvents(KLRScene& scene) {
  // With a fixed time step, reading the clock moves it.
  return !router_.HasQueuedEvents() || router_.FireDueEvents(scene.SceneClock());
}

bool SceneInteraction::DispatchInput(KLRScene& scene, HostEventBase* event, IRasterDevice* device) {
  // Held for the whole call, so that the cursors outlive handlers that make the scene drop them.
  const ComPtr<IKLRCursors> cursors = scene.GetCursors();
  if (!cursors) return false;

  HostEvent* input = event ? event->AsHostEvent() : nullptr;
  const bool handled = input && InputDispatch(scene, router_, tracker_, device).Run(*input);
  cursors->SetCursor(scene.GetCursor());
  return handled;
}

// Without the namespace, the name would find this method and call itself without end.
bool SceneInteraction::SetFocus(KLRScene& scene, IKLRComponent* object) { return dioramix::SetFocus(scene, object); }

void SceneInteraction::ManipulateSelection(KLRScene& scene, Point previous, Point current, float factor) {
  dioramix::ManipulateSelection(scene, previous, current, factor);
}

void SceneInteraction::FitToUnitBox(KLRScene& scene) { dioramix::FitToUnitBox(scene); }

}  // namespace dioramix
