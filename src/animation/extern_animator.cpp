/*
 * Prepare gives the host a listener, whose notice reaches OnClassReady; that uses up the kept
 * element and, on success, fills external_. This pointer is the switch: while it is null, property
 * and flag calls are answered by the base class, and afterwards by the component. Properties set
 * before then are marked, and ReplayProperties copies them over. ClearChildren and ReleaseLinks
 * drop the scene as well, so an answer that comes after them changes nothing.
 */
#include "animation/extern_animator.h"

#include <string>
#include <utility>

#include "component/host_interfaces.h"
#include "component/property_caster.h"
#include "scene/scene.h"
#include "scene/time_tree_iterator.h"

namespace dioramix {
namespace {

constexpr FourCC kClassPathProperty = "ecls"_cc;

/// The mark of a property that was set before the component existed.
constexpr FourCC kMarkChanged = "chst"_cc;

/// The host may hold this for longer than the scene lasts.
class ClassListener : public Implements<ClassListener, IHostCallback> {
 public:
  explicit ClassListener(KLRExternAnimator* proxy) : proxy_(proxy) {}

  ResultCode Notify(int32_t status) override {
    // Lock gives null once the proxy is gone, which makes a late answer harmless, and otherwise
    // keeps the proxy alive during the call.
    if (const ComPtr<KLRExternAnimator> proxy = proxy_.Lock()) proxy->OnClassReady(status);
    return kOk;
  }

 private:
  WeakPtr<KLRExternAnimator> proxy_;
};

String GenerateName() {
  // Counts for the whole run of the program, so generated names differ from each other:
  // ExternAnimator1, then ExternAnimator2.
  static uint64_t count = 0;
  return String("ExternAnimator" + std::to_string(++count));
}

void RemoveFromTree(IKLRTimeBase* root, IKLRTimeBase& element) {
  KLRTimeTreeIterator walk(root);
  while (const IKLRTimeBase* found = walk.Next()) {
    if (found != &element) continue;
    // The walk ends right after the removal, since the tree it was stepping through has changed.
    // An element that is not found leaves the tree as it was.
    walk.GetParent()->RemoveChild(&element);
    return;
  }
}

}  // namespace

PropertyRows KLRExternAnimator::Properties() { return {Row::Text(kClassPathProperty, &Self::classPath_)}; }

void KLRExternAnimator::SetElement(std::unique_ptr<KeptElement> element) {
  element_ = std::move(element);
  // CreateExternal takes a null parent to mean the scene's root time base.
  if (element_ && element_->GetParentTimeBase() == this) element_->SetParentTimeBase(nullptr);
}

bool KLRExternAnimator::TakeService(IUnknown* object, ComponentService kind) {
  if (kind != ComponentService::Scene) return false;
  scene_ = As<KLRScene>(object);
  return true;
}

bool KLRExternAnimator::Prepare() {
  const KLRScene* scene = scene_.Get();
  IHostServices* services = scene ? scene->GetServices() : nullptr;
  if (!services || classPath_.IsEmpty() || !element_) return false;
  if (!Failed(services->RequestClass(classPath_, MakeObject<ClassListener>(this).Get()))) return true;
  // A refused request is treated like a failed answer: the element is dropped, so Prepare keeps
  // answering false until SetElement supplies another.
  OnClassReady(kNotFound);
  return false;
}

void KLRExternAnimator::OnClassReady(int32_t status) {
  // Reading the element can clear the scene.
  const ComPtr<KLRExternAnimator> keepAlive = this;
  const ComPtr<KLRScene> scene = scene_.Lock();
  // Moved out before the checks, so the first answer uses the element up whatever its status, and
  // it is freed on return.
  const std::unique_ptr<KeptElement> element = std::move(element_);
  if (status != 0 || !scene || external_) return;

  const bool running = IsRunning();
  // external_ is still null here, so this stops only the proxy while the component is built. The
  // second call restores the old state and, if a component was made, passes it on.
  SetRunning(false);
  external_ = CreateExternal(*scene, element.get());
  SetRunning(running);
}

ComPtr<IKLRTimeBase> KLRExternAnimator::CreateExternal(KLRScene& scene, KeptElement* element) {
  IHostServices* services = scene.GetServices();
  ComPtr<IKLRTimeBase> component = services ? services->Create<IKLRTimeBase>(classPath_) : nullptr;
  if (!component) return nullptr;
  // The name has to be in place before Load, which finds the component by it.
  HandOverName(*component, element);
  if (!component->SetOwner(scene.GetRepository())) return nullptr;

  // The loader finds the component by its name, and links it into the tree, where it would be ticked twice.
  if (element && element->Load(nullptr)) {
    IKLRTimeBase* parent = element->GetParentTimeBase();
    RemoveFromTree(parent ? parent : scene.GetRootTimeBase(), *component);
  }
  // Comes after Load, so that values set on the proxy win over those read from the element.
  ReplayProperties(*component);
  return component;
}

void KLRExternAnimator::HandOverName(IKLRTimeBase& component, KeptElement* element) {
  const String name = GetName().IsEmpty() ? GenerateName() : GetName();
  // Cleared first, so that the proxy and the component do not hold the same name at once.
  SetName({});
  component.SetName(name);
  // The element needs the name too, above all a generated one, or the loader would look for
  // another.
  if (element) element->SetAttribute("Name", name);
}

void KLRExternAnimator::ReplayProperties(IKLRTimeBase& component) {
  // Must run before OnClassReady stores the component in external_. Until then the property calls
  // on this object read its own values; later they would read the component's, and this would copy
  // it onto itself.
  for (int32_t i = 0; i < GetPropertyCount(); ++i) {
    const FourCC id = GetPropertyId(i);
    if (IsPropertyMarked(id, kMarkChanged)) CopyPropertyConverted(&component, id, this, id, /*create=*/true);
  }
}

bool KLRExternAnimator::Tick(IRasterDevice* device, float parentTime) {
  if (!Base::IsRunning()) return false;
  // This reference keeps the component alive through its Tick, even if external_ is cleared
  // meanwhile.
  const ComPtr<IKLRTimeBase> component = external_;
  const bool changed = !component || component->Tick(device, parentTime);
  // TickChildren stands first in the condition, so the children are ticked even when the component
  // answered false.
  return TickChildren(device, parentTime) && changed;
}

bool KLRExternAnimator::Render(IRasterDevice* device, float parentTime, FramePass pass) {
  if (!Base::IsRunning()) return false;
  const ComPtr<IKLRTimeBase> component = external_;
  const bool drawn = !component || component->Render(device, parentTime, pass);
  return RenderChildren(device, parentTime, pass) && drawn;
}

void KLRExternAnimator::ClearChildren() {
  // external_ is emptied before the component clears its children, so a call that comes back to
  // this object meanwhile gets the base class's answers.
  if (const ComPtr<IKLRTimeBase> component = std::exchange(external_, nullptr)) component->ClearChildren();
  Forget();
  Base::ClearChildren();
}

void KLRExternAnimator::ReleaseLinks() {
  Forget();
  Base::ReleaseLinks();
}

void KLRExternAnimator::Forget() {
  external_.Reset();
  element_.reset();
  scene_ = nullptr;
}

IKLRComponent* KLRExternAnimator::GetInterfaceById(FourCC code) {
  if (code == kTypeCode || code == "ixtr"_cc) return this;
  return external_ ? external_->GetInterfaceById(code) : Component::GetInterfaceById(code);
}

int32_t KLRExternAnimator::GetPropertyCount() {
  return external_ ? external_->GetPropertyCount() : Base::GetPropertyCount();
}

FourCC KLRExternAnimator::GetPropertyId(int32_t index) {
  return external_ ? external_->GetPropertyId(index) : Base::GetPropertyId(index);
}

PropertyTypeCode KLRExternAnimator::GetPropertyType(FourCC id) {
  return external_ ? external_->GetPropertyType(id) : Base::GetPropertyType(id);
}

int32_t KLRExternAnimator::GetPropertySize(FourCC id, bool largest) {
  return external_ ? external_->GetPropertySize(id, largest) : Base::GetPropertySize(id, largest);
}

bool KLRExternAnimator::HasProperty(FourCC id, bool fixedOnly) {
  return external_ ? external_->HasProperty(id, fixedOnly) : Base::HasProperty(id, fixedOnly);
}

bool KLRExternAnimator::GetProperty(FourCC id, Bytes out) {
  return external_ ? external_->GetProperty(id, out) : Base::GetProperty(id, out);
}

bool KLRExternAnimator::SetProperty(FourCC id, ConstBytes value) {
  if (external_) return external_->SetProperty(id, value);
  // The class path concerns the proxy alone, so it is left unmarked and never replayed onto the
  // component.
  if (id != kClassPathProperty) MarkProperty(id, kMarkChanged);
  return Base::SetProperty(id, value);
}

// These keep this object's own flags in step, since reading a flag is not virtual.

bool KLRExternAnimator::SetRunning(bool running) {
  // The component is asked only if this object's own change succeeded.
  return Base::SetRunning(running) && (!external_ || external_->SetRunning(running));
}

void KLRExternAnimator::SetSelected(bool on) {
  Base::SetSelected(on);
  if (external_) external_->SetSelected(on);
}

void KLRExternAnimator::SetRuno(bool on) {
  Base::SetRuno(on);
  if (external_) external_->SetRuno(on);
}

void KLRExternAnimator::SetDirty(bool on) {
  Base::SetDirty(on);
  if (external_) external_->SetDirty(on);
}

}  // namespace dioramix
