#pragma once

#include <memory>

#include "animation/time_base.h"
#include "scene/component_service_client.h"
#include "scene/loader_interface.h"

namespace dioramix {

/// Stands in the time tree for a time element whose class the host does not have yet. Prepare asks for the class. If it
/// comes, the component is made, takes over the name, is read from the kept element and gets the properties that were
/// set meanwhile; from then on this object speaks for it. Otherwise this stays a node that hands its parent's time on.
///
/// Property: 'ecls', the class path.
class KLRExternAnimator : public Component<KLRExternAnimator, KLRTimeBase, IKLRImageStreamClient> {
 public:
  static constexpr Guid kId = class_id::kExternAnimator;
  static constexpr FourCC kTypeCode = "extr"_cc;
  static PropertyRows Properties();

  void SetClassPath(std::string_view path) { classPath_ = path; }

  /// The element that the component will be read from, kept until the host has answered.
  void SetElement(std::unique_ptr<KeptElement> element);

  /// Null until the class has come.
  IKLRTimeBase* GetExternal() const { return external_.Get(); }

  bool WantsService(ComponentService kind) override { return kind == ComponentService::Scene; }
  bool TakeService(IUnknown* object, ComponentService kind) override;

  /// Whether the request is under way. It needs a scene, a class path and an element.
  bool Prepare() override;
  /// The host's answer; 0 is success.
  void OnClassReady(int32_t status);

  /// Both hand the parent's time on to the component and the children alike, and answer whether the component (or,
  /// before it exists, nothing) and the children both did; a node without children so answers false.
  bool Tick(IRasterDevice* device, float parentTime) override;
  bool Render(IRasterDevice* device, float parentTime, FramePass pass) override;

  /// Both also let go of the component and the element.
  void ClearChildren() override;
  void ReleaseLinks() override;

  // ---- The component's, once there is one. Only the codes 'extr' and 'ixtr' always give this object.

  FourCC GetTypeCode() const override { return external_ ? external_->GetTypeCode() : kTypeCode; }
  IKLRComponent* GetInterfaceById(FourCC code) override;

  int32_t GetPropertyCount() override;
  FourCC GetPropertyId(int32_t index) override;
  PropertyTypeCode GetPropertyType(FourCC id) override;
  int32_t GetPropertySize(FourCC id, bool largest = false) override;
  bool HasProperty(FourCC id, bool fixedOnly = false) override;
  bool GetProperty(FourCC id, Bytes out) override;
  bool SetProperty(FourCC id, ConstBytes value) override;

  bool IsRunning() const override { return external_ ? external_->IsRunning() : Base::IsRunning(); }
  bool IsRuno() const override { return external_ ? external_->IsRuno() : Base::IsRuno(); }
  bool SetRunning(bool running) override;
  void SetSelected(bool on) override;
  void SetRuno(bool on) override;
  void SetDirty(bool on) override;

 private:
  ComPtr<IKLRTimeBase> CreateExternal(KLRScene& scene, KeptElement* element);
  void HandOverName(IKLRTimeBase& component, KeptElement* element);
  void ReplayProperties(IKLRTimeBase& component);
  void Forget();

  String classPath_;
  WeakPtr<KLRScene> scene_;
  std::unique_ptr<KeptElement> element_;
  ComPtr<IKLRTimeBase> external_;
};

}  // namespace dioramix
