#pragma once

#include <dlfcn.h>

namespace dioramix {

/// A library of the system that is loaded only when it is needed, and then for good. Linking those that few scenes use
/// would make every start slower, since each brings many others along.
class SharedLibrary {
 public:
  /// Converts to a pointer to any function.
  struct Symbol {
    void* address;

    template <class Function>
    operator Function*() const {
      return reinterpret_cast<Function*>(address);
    }
  };

  /// `name` is a path, or a name for the dynamic linker to look up.
  explicit SharedLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}

  Symbol Find(const char* name) {
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    complete_ &= address != nullptr;
    return {address};
  }

  /// Whether every `Find` so far has succeeded.
  bool IsComplete() const { return complete_; }

 private:
  void* handle_;
  bool complete_ = true;
};

}  // namespace dioramix
