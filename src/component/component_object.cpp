#include "component/component_object.h"

namespace dioramix {
namespace {

int32_t liveObjectCount = 0;

/// The count of an object under destruction, so high that a passing ComPtr cannot destroy it again.
constexpr int32_t kDying = 1 << 30;

}  // namespace

int32_t GetLiveObjectCount() { return liveObjectCount; }

ComponentObject::ComponentObject() { ++liveObjectCount; }

ComponentObject::~ComponentObject() {
  if (alive_) *alive_ = false;
  --liveObjectCount;
}

ResultCode ComponentObject::QueryInterface(const Guid& iid, void** out) {
  if (!out) return kNullOutput;
  *out = FindInterface(iid);
  if (!*out) return kNotFound;
  AddRef();
  return kOk;
}

void* ComponentObject::FindInterface(const Guid& iid) {
  return iid == IUnknown::kId ? static_cast<IUnknown*>(this) : nullptr;
}

std::shared_ptr<const bool> ComponentObject::GetLifeToken() {
  if (!alive_) alive_ = std::make_shared<bool>(true);
  return alive_;
}

int32_t ComponentObject::ReleaseLast() {
  OnLastRelease();
  if (--refCount_ > 0) return refCount_;

  refCount_ = kDying;
  if (alive_) *alive_ = false;
  delete this;
  return 0;
}

ComPtr<IUnknown> RunCreator(CreatorFunction creator) {
  if (!creator) return nullptr;
  return Obtain<IUnknown>([creator](const Guid&, void** out) { return creator(out); });
}

}  // namespace dioramix
