#pragma once

// What the scene and its animators need of events, actions and input. The interaction layer implements all of it.

#include <cstdint>
#include <string_view>

#include "component/component.h"
#include "foundation/flags.h"
#include "foundation/point.h"

namespace dioramix {

class HostEventBase;
class IKLRInterpreter;
class IRasterDevice;
class KLREvent;
class KLRInteractorNode;
class KLRPropertyList;
class KLRScene;
class KLRScriptContext;

/// Something that happened, known by its name. Made with `CreateLibraryObject<IKLREvent>(class_id::kEvent)`.
class IKLREvent : public Component<IKLREvent> {
 public:
  static constexpr Guid kId = class_id::kEvent;

  /// The object that the event concerns; held, and null for none.
  virtual IKLRComponent* GetTarget() const = 0;
  virtual void SetTarget(IKLRComponent* target) = 0;
};

/// The answer of an action that found nothing to do. A state machine then leaves the event to other interactors.
inline constexpr ResultCode kActionDeclined = -1;

/// Something that a state machine, a script or an action key can run.
class IKLRAction : public virtual IUnknown {
 public:
  static constexpr Guid kId{"1DD119E1-82C8-11D4-85D1-0010A4B9A2C3"};

  /// Reads its parameters from the innermost frame of `context`. `scene` may be null.
  virtual ResultCode Execute(KLRScriptContext& context, KLRScene* scene) = 0;

  /// Called by the loader on an action that it made from a class path; a failure fails the element.
  virtual ResultCode SetInterpreter(IKLRInterpreter*) { return kOk; }
};

/// A scene's table of named commands, and the call frames that they run in.
class IKLRInterpreter : public virtual IUnknown {
 public:
  static constexpr Guid kId{"B1178B40-82C7-11D4-85D1-0010A4B9A2C3"};

  /// Holds the scene.
  virtual void SetScene(KLRScene* scene) = 0;
  /// kNotFound without a scene that has services.
  virtual ResultCode RegisterBuiltins() = 0;

  /// Executes `action` in a frame of its own that binds `parameters`, which may be null. True if it answered kOk.
  virtual bool RunAction(IKLRAction& action, KLRPropertyList* parameters) = 0;
  /// A new frame of the scene: actions may start as many loads as in the last.
  virtual void BeginFrame() = 0;
};

enum class InteractorFlag : uint32_t {
  IgnoreHandled = 0x1,   ///< Accepts events that another interactor has handled.
  IgnoreError = 0x2,     ///< Accepts events that carry an error.
  BeforeChildren = 0x8,  ///< Handles an event before the interactors below it do.
  AfterChildren = 0x10,  ///< Handles it after them.
  StateLink = 0x20,      ///< Mirrors its state in the target's 'clix'.
  Active = 0x40,         ///< Otherwise neither it nor the interactors below it see events.
  Process = 0x80,        ///< Otherwise it only passes events down.
  Propagate = 0x100,     ///< Passes events down although it processes them.
  NeverHandle = 0x200,   ///< Leaves events unmarked.
};

struct KLRInteractorSettings {
  static constexpr int32_t kAnyPart = -1;

  ComPtr<IKLRComponent> target;   ///< If set, only input aimed at this object is accepted,
  int32_t targetPart = kAnyPart;  ///< and only at this material of it.
  String startState;
  Flags<InteractorFlag> flags{InteractorFlag::BeforeChildren, InteractorFlag::Active, InteractorFlag::Process,
                              InteractorFlag::Propagate};
};

/// A receiver of events in the scene's interactor tree.
class IKLRInteractor : public virtual IUnknown {
 public:
  static constexpr Guid kId{"F02D76C1-9003-11D4-85D1-0010A4B9A2C3"};

  virtual bool Accepts(KLREvent* event) = 0;
  /// False when an action failed, which ends the event's way through the tree.
  virtual bool Handle(KLREvent& event) = 0;
  /// Whether any of `flags` is set.
  virtual bool TestFlags(Flags<InteractorFlag> flags) const = 0;
  /// Takes the target, its part and the flags.
  virtual void SetSettings(const KLRInteractorSettings& settings) = 0;
};

/// Sets up a state machine: the component `class_id::kStateMachine`, which is also an IKLRInteractor.
class IKLRStateMachineDef : public virtual IUnknown {
 public:
  static constexpr Guid kId{"F02D76C2-9003-11D4-85D1-0010A4B9A2C3"};

  /// Holds the scene and its interpreter.
  virtual void SetScene(KLRScene* scene) = 0;
  /// Has `event` run the interpreter's command `action`: in `state`, or in any state when that is empty.
  virtual ResultCode AddTransitionByName(std::string_view state, std::string_view event, std::string_view action,
                                         KLRPropertyList* parameters) = 0;
};

/// The part of a scene that owns its interactor tree and its queue of events, and turns input into events. Every scene
/// makes one by `kId`, an internal class, and forwards its operations of the same names, holding itself and this object
/// for the call. The object keeps no link to the scene.
class IKLRSceneInteraction : public virtual IUnknown {
 public:
  static constexpr Guid kId{"6C1D52A8-3E97-4F40-B6D3-91A7E20C84F5"};

  virtual KLRInteractorNode* GetInteractorRoot() = 0;
  /// Inserts an interactor below the root, at the position -1.
  virtual bool AddInteractor(IKLRInteractor& interactor) = 0;
  /// Empties the tree and the queue. An action may cause this while an event is on its way.
  virtual void Reset() = 0;

  virtual bool PostDelayedEvent(KLRScene& scene, IKLREvent& event, float delay) = 0;
  virtual bool FireDueEvents(KLRScene& scene) = 0;
  virtual IKLREvent* GetCurrentEvent() const = 0;

  /// These two keep what the scene's own operations read in `KLRScene::GetPointerState`.
  virtual bool DispatchInput(KLRScene& scene, HostEventBase* event, IRasterDevice* device) = 0;
  virtual bool SetFocus(KLRScene& scene, IKLRComponent* object) = 0;

  virtual void ManipulateSelection(KLRScene& scene, Point previous, Point current, float factor) = 0;
  virtual void FitToUnitBox(KLRScene& scene) = 0;
};

}  // namespace dioramix
