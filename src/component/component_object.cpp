#include "component/component_object.h"

#include <vector>

#include "component/live_objects.h"

namespace dioramix {
namespace {

int32_t liveObjectCount = 0;

/// The count of an object under destruction, so high that a passing ComPtr cannot destroy it again.
constexpr int32_t kDying = 1 << 30;

/// A dying object releases what it holds, and a scene can chain any number of objects. So that the stack stays shallow,
/// last releases nested deeper than this wait for the outermost one to finish them.
constexpr int32_t kMaxReleaseDepth = 128;

int32_t releaseDepth = 0;
std::vector<ComponentObject*>* postponedReleases = nullptr;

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
  if (releaseDepth == kMaxReleaseDepth) {
    postponedReleases->push_back(this);
    return 0;
  }

  std::vector<ComponentObject*> postponed;
  if (releaseDepth++ == 0) postponedReleases = &postponed;
  const int32_t count = DestroyUnlessRevived();
  while (!postponed.empty()) {
    ComponentObject* object = postponed.back();
    postponed.pop_back();
    object->Release();
  }
  if (--releaseDepth == 0) postponedReleases = nullptr;
  return count;
}

int32_t ComponentObject::DestroyUnlessRevived() {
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
