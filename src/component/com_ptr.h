#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "component/unknown.h"

namespace dioramix {

/// Holds one reference to an object. A plain pointer, in contrast, is always borrowed.
///
/// Releasing an object can run arbitrary code, so the pointer takes its new value first and releases the old one last.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(other.Leak()) {}
  template <class U>
  requires std::convertible_to<U*, T*> ComPtr(ComPtr<U> other) : object_(other.Leak()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  /// Takes over a reference that the caller holds.
  static ComPtr Adopt(T* object) {
    ComPtr pointer;
    pointer.object_ = object;
    return pointer;
  }

  /// Hands the reference to the caller.
  [[nodiscard]] T* Leak() { return std::exchange(object_, nullptr); }

  void Reset() {
    if (T* object = Leak()) object->Release();
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.object_ == b.object_; }
  friend bool operator==(const ComPtr& a, const T* b) { return a.object_ == b; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

/// Runs `request(iid, out)`, an operation in the manner of QueryInterface, for the interface T. Null if it fails.
template <class T, class Request>
ComPtr<T> Obtain(Request&& request) {
  void* found = nullptr;
  const ResultCode result = request(T::kId, &found);
  ComPtr<T> pointer = ComPtr<T>::Adopt(static_cast<T*>(found));
  return Succeeded(result) ? pointer : nullptr;
}

/// Whether T::kId names T itself. A class that declares no id merely inherits that of a base.
template <class T>
constexpr bool HasOwnId() {
  if constexpr (requires { typename T::Self; }) {
    return std::same_as<typename T::Self, T> && T::DeclaresId();
  } else {
    return std::same_as<T, IUnknown> || T::kId != IUnknown::kId;
  }
}

/// The object as the interface or class T; null if it is none, or for a null object.
template <class T>
ComPtr<T> Query(IUnknown* object) {
  if (!object) return nullptr;
  if constexpr (HasOwnId<T>()) {
    return Obtain<T>([object](const Guid& iid, void** out) { return object->QueryInterface(iid, out); });
  } else {
    return dynamic_cast<T*>(object);
  }
}

template <class T, class U>
ComPtr<T> Query(const ComPtr<U>& object) {
  return Query<T>(object.Get());
}

/// Like Query, but borrowed: for an object that somebody else is known to hold.
template <class T>
T* As(IUnknown* object) {
  return Query<T>(object).Get();
}

}  // namespace dioramix
