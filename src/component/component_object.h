#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "component/com_ptr.h"

namespace dioramix {

/// The reference count and the live-object count behind every object. Classes derive from it through Implements or
/// Component, and objects are made with MakeObject.
///
/// The count starts at 1, so a constructor may hand out `this`, and an object on the stack is never deleted.
class ComponentObject : public virtual IUnknown {
 public:
  ComponentObject(const ComponentObject&) = delete;
  ComponentObject& operator=(const ComponentObject&) = delete;

  ResultCode QueryInterface(const Guid& iid, void** out) override;
  int32_t AddRef() final { return ++refCount_; }
  int32_t Release() final { return refCount_ > 1 ? --refCount_ : ReleaseLast(); }
  int32_t GetRefCount() const { return refCount_; }

  /// The interface with that id, borrowed; null if the object lacks it.
  virtual void* FindInterface(const Guid& iid);

  /// True until the object is destroyed, for WeakPtr.
  std::shared_ptr<const bool> GetLifeToken();

 protected:
  ComponentObject();
  virtual ~ComponentObject();

  /// Runs before the destructors, while the object is still whole.
  virtual void OnLastRelease() {}

 private:
  int32_t ReleaseLast();
  int32_t DestroyUnlessRevived();

  int32_t refCount_ = 1;
  std::shared_ptr<bool> alive_;
};

namespace detail {

template <class... Bases>
struct WithObject : Bases... {};

/// The bases, with ComponentObject added unless one of them brings it.
template <class... Bases>
using ObjectBases = std::conditional_t<(std::derived_from<Bases, ComponentObject> || ...), WithObject<Bases...>,
                                       WithObject<ComponentObject, Bases...>>;

}  // namespace detail

/// Declares an object that answers queries for each of `Bases` (interfaces, and at most one other class) and for
/// itself if it has a `kId` of its own.
///
///   class LoadListener : public Implements<LoadListener, IHostCallback, IHostCallbackText> { ... };
template <class Derived, class... Bases>
class Implements : public detail::ObjectBases<Bases...> {
 public:
  using Self = Derived;

  void* FindInterface(const Guid& iid) override {
    if constexpr (DeclaresId()) {
      if (iid == Self::kId) return static_cast<Self*>(this);
    }
    void* found = nullptr;
    ((found = found ? found : FindInBase<Bases>(iid)), ...);
    return found ? found : ComponentObject::FindInterface(iid);
  }

  static constexpr bool DeclaresId() {
    if constexpr (requires { Self::kId; }) {
      return Self::kId != IUnknown::kId && !(IsIdOf<Bases>(Self::kId) || ...);
    }
    return false;
  }

 private:
  template <class Base>
  static constexpr bool IsIdOf(const Guid& id) {
    if constexpr (requires { Base::kId; }) return id == Base::kId;
    return false;
  }

  template <class Base>
  void* FindInBase(const Guid& iid) {
    if constexpr (std::derived_from<Base, ComponentObject>) {
      return Base::FindInterface(iid);
    } else {
      return HasOwnId<Base>() && iid == Base::kId ? static_cast<Base*>(this) : nullptr;
    }
  }
};

template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

/// The CreatorFunction of the class T, whose constructor is given `kArgs`. An object that cannot be made, for want of
/// memory or for anything else that its constructor throws, answers kOutOfMemory: no exception reaches the host.
template <class T, auto... kArgs>
ResultCode CreateObject(void** out) {
  if (!out) return kNullOutput;
  try {
    *out = static_cast<IUnknown*>(MakeObject<T>(kArgs...).Leak());
    return kOk;
  } catch (...) {
    *out = nullptr;
    return kOutOfMemory;
  }
}

/// Runs a CreatorFunction; null if it is null or fails.
ComPtr<IUnknown> RunCreator(CreatorFunction creator);

/// Points at an object without keeping it alive, and reads null once it is gone: for links back to an owner.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* object) : object_(object) {
    if (auto* counted = dynamic_cast<ComponentObject*>(object)) alive_ = counted->GetLifeToken();
  }

  T* Get() const { return alive_ && *alive_ ? object_ : nullptr; }
  ComPtr<T> Lock() const { return Get(); }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace dioramix
