// The life of a scene: making it, starting it and emptying it.

#include "scene/scene.h"

#include <utility>

#include "component/base_component.h"
#include "component/class_registry.h"
#include "component/host_services.h"
#include "component/property_list.h"
#include "scene/objects/camera.h"
#include "scene/render/scene_renderer.h"

namespace dioramix {
namespace {

/// The name of the default interactor, and of the interpreter's command that it runs.
constexpr std::string_view kCameraNavigation = "KLRCameraNavi";

/// Parameters that hand the pointer's movement to a command; null if the host will not make the list.
ComPtr<KLRPropertyList> MakeMovementParameters(IHostServices& services) {
  ComPtr<KLRPropertyList> parameters = services.Create<KLRPropertyList>(class_id::kPropertyList);
  if (parameters) {
    parameters->AddText("_dx", "KLREvent::_dx_");
    parameters->AddText("_dy", "KLREvent::_dy_");
  }
  return parameters;
}

}  // namespace

// The class declares settings_ and stats_ ahead of renderer_, so both are constructed before they
// are passed on here. camera_ and root_ are still null at that point, and the body fills them.
// interaction_ may stay null, which its users test for.
KLRScene::KLRScene()
    : renderer_(std::make_unique<SceneRenderer>(*this, settings_, stats_)),
      interaction_(CreateLibraryObject<IKLRSceneInteraction>(IKLRSceneInteraction::kId)) {
  MakeCameraAndRoot();
}

KLRScene::~KLRScene() {
  // The repository would otherwise keep the tree alive.
  root_->Detach();
}

// The steps are joined with &= rather than &&, so that a step that fails does not keep the later
// ones from running. The root gets its owner last, and ResetScene takes it away again.
bool KLRScene::StartInteraction() {
  if (!repository_ || !services_) return false;

  bool started = StartTime();
  cursors_ = services_->Create<IKLRCursors>(IKLRCursors::kId);
  started &= static_cast<bool>(cursors_);
  started &= StartInterpreter();

  const ComPtr<KLRPropertyList> drag = MakeMovementParameters(*services_);
  // The wheel needs a list of its own, because it gets an extra "Event" entry that the drag's list
  // goes without.
  const ComPtr<KLRPropertyList> wheel = MakeMovementParameters(*services_);
  if (!drag || !wheel) return false;
  wheel->AddText("Event", "KLREvent::name");
  started &= StartCameraNavigation(*drag, *wheel);
  // This has to follow the request for the cursors, since without them the probe turns the flag
  // off.
  ProbeVirtualMouse();

  enableQvnArt_ = 0;
  root_->SetOwner(repository_.Get());
  return started;
}

void KLRScene::ResetScene() {
  // Keeps the scene alive to the end of the method, even if the parts released below held the last
  // other references to it.
  const ComPtr<KLRScene> self = this;

  SetLightTexture(nullptr);
  FreeGroundShadow();
  renderer_->ClearDisplayList();
  renderer_->texturesGone = true;
  camera_->SetDrivenInstance(nullptr);
  camera_->SetAttachedInstance(nullptr);
  pointer_.hoverObject.Reset();
  pointer_.focusObject.Reset();
  if (pointer_.virtualMouseValid) SetVirtualMouse(false);  // Or the pointer would stay hidden for every other view.

  StopTime();
  pendingLoads_.CancelAll();
  root_->Clear();
  root_->SetOwner(nullptr);

  // The materials must go while the backdrop still refers to the panorama; after the Release there
  // is no instance left to reach them through.
  if (KLRInstance3d* panorama = GetPanorama()) panorama->ClearMaterials();
  renderer_->backdrop.panorama.Release();
  panoramaTime_.Release();

  if (interaction_) interaction_->Reset();
  interpreter_.Reset();
  if (repository_) repository_->ReleaseAll(/*force=*/false);
  RevokeSceneService();
  // Comes last because ReleaseAll above still needs the repository. The services are kept, so a
  // later start needs only a new repository.
  SetRepository(nullptr);
}

// Whatever ResetScene drops has to be noted first: the repository, and whether this scene was the
// registered service. The "KLRBaseComponent" loses its owner before the repository is cleared and
// gets it back at the end; `base` keeps it alive in between.
void KLRScene::Restart() {
  const ComPtr<KLRRepository> repository = repository_;
  if (!repository) return;
  const ComPtr<KLRScene> self = this;
  const bool wasService = GetSceneService<KLRScene>(services_.Get()) == this;
  const ComPtr<KLRBaseComponent> base = Query<KLRBaseComponent>(repository->FindByNameAll("KLRBaseComponent"));
  if (base) base->SetOwner(nullptr);

  ResetScene();
  repository->Clear();
  RestoreDefaults();

  // StartInteraction fails at once without a repository, so it is set again before the start.
  SetRepository(repository.Get());
  const ComPtr<IServiceRegistry> registry = Query<IServiceRegistry>(services_);
  if (wasService && registry) registry->RegisterService(kSceneServiceName, kServiceId, this);
  StartInteraction();
  if (base) base->SetOwner(repository.Get());
  InvalidateRect();
}

std::optional<String> KLRScene::TakeTrackingText() {
  if (trackingText_.IsEmpty()) return std::nullopt;
  // The exchange leaves an empty text behind, so a second call with nothing appended in between
  // answers nullopt.
  return std::exchange(trackingText_, {});
}

bool KLRScene::OpenScenePath(std::string_view path, std::string_view base, std::function<void()> completion,
                             std::function<void()> ready) {
  // An empty path short-circuits to true, and then neither `completion` nor `ready` is ever
  // called.
  return path.empty() || pendingLoads_.Open(*this, path, base, std::move(completion), std::move(ready));
}

// Shared by the constructor and RestoreDefaults. The new root has no owner yet; StartInteraction
// gives it one.
void KLRScene::MakeCameraAndRoot() {
  root_ = MakeObject<KLRRootInstance>();
  root_->SetName("KLRRootInstance");
  camera_ = MakeObject<KLRCamera>();
  camera_->SetScene(this);
  CameraHome(/*reset=*/true, /*animate=*/false);
}

/// Of everything that a scene description can set. The projection is the host's, and stays.
void KLRScene::RestoreDefaults() {
  // Holds the old camera past its replacement, because its 2D scale and offset are copied to the
  // new one afterwards.
  const ComPtr<KLRCamera> oldCamera = camera_;
  MakeCameraAndRoot();
  camera_->SetBaseScale2d(oldCamera->GetBaseScale2d());
  camera_->SetBaseOffset2d(oldCamera->GetBaseOffset2d());

  RemoveAllProperties();
  renderer_->backdrop = {};
  settings_ = {};
  renderer_->accumulation = {};
  renderer_->quality = {};
  stickyMouse_ = senseMouse_ = doHilite_ = prelite_ = false;
}

bool KLRScene::StartTime() {
  const ComPtr<IKLRTimeBase> time = CreateLibraryObject<IKLRTimeBase>(class_id::kTimeBase);
  if (!time) return false;

  rootTime_.Set(time.Get());
  time->SetName("KLRRootAnimator");
  time->Reset(/*recursive=*/true);
  time->SetRunning(true);
  time->SetOwner(repository_.Get());
  return true;
}

// If registering the builtins fails, the answer is false but interpreter_ stays set, so
// GetInterpreter is not null then.
bool KLRScene::StartInterpreter() {
  interpreter_ = CreateLibraryObject<IKLRInterpreter>(class_id::kInterpreter);
  if (!interpreter_) return false;
  interpreter_->SetScene(this);
  return Succeeded(interpreter_->RegisterBuiltins());
}

bool KLRScene::StartCameraNavigation(KLRPropertyList& drag, KLRPropertyList& wheel) {
  const ComPtr<IKLRComponent> machine = CreateLibraryObject<IKLRComponent>(class_id::kStateMachine);
  // The interactor and the definition are further interfaces of the one state machine. All are
  // checked before anything is changed.
  const ComPtr<IKLRInteractor> interactor = Query<IKLRInteractor>(machine);
  const ComPtr<IKLRStateMachineDef> definition = Query<IKLRStateMachineDef>(machine);
  if (!interactor || !definition || !interaction_) return false;

  // The scene's own interactors go below this one, and get the first chance at an event.
  KLRInteractorSettings settings;
  settings.flags.Clear(InteractorFlag::BeforeChildren);
  settings.flags.Set(InteractorFlag::AfterChildren);

  machine->SetName(kCameraNavigation);
  machine->SetOwner(repository_.Get());
  interactor->SetSettings(settings);
  definition->SetScene(this);
  const bool drags = Succeeded(definition->AddTransitionByName("", "MouseDrag", kCameraNavigation, &drag));
  const bool zooms = Succeeded(definition->AddTransitionByName("", "MouseWheel", kCameraNavigation, &wheel));
  // AddInteractor stands first so that it runs even if a transition was refused; with only the
  // drag accepted, the interactor is still added and the answer is false.
  return interaction_->AddInteractor(*interactor) && drags && zooms;
}

/// The virtual mouse needs a pointer that can be captured.
void KLRScene::ProbeVirtualMouse() {
  // The capture is only a trial and ends at once. The flag is written either way, so a failed
  // trial also clears one left from an earlier start.
  const bool captured = cursors_ && cursors_->BeginCapture() == kOk;
  if (captured) cursors_->EndCapture();
  SetFlag(SceneFlag::VirtualMouse, captured);
}

void KLRScene::StopTime() {
  // This reference keeps the time base alive after rootTime_ lets go of it, so that its children
  // can still be cleared.
  const ComPtr<IKLRTimeBase> time = GetRootTimeBase();
  if (!time) return;
  time->SetOwner(nullptr);
  rootTime_.Release();
  time->ClearChildren();
}

void KLRScene::RevokeSceneService() {
  const ComPtr<IServiceRegistry> registry = Query<IServiceRegistry>(services_);
  // Revokes only its own registration: another scene that is registered with the same host stays.
  if (registry && GetSceneService<KLRScene>(services_.Get()) == this) registry->RevokeService(kSceneServiceName);
}

}  // namespace dioramix
