#pragma once

#include "player/class_catalog.h"

namespace dioramix {

/// libdioramix.so, with its classes registered for as long as this lives.
class SceneLibrary {
 public:
  SceneLibrary();
  ~SceneLibrary();
  SceneLibrary(const SceneLibrary&) = delete;
  SceneLibrary& operator=(const SceneLibrary&) = delete;

  const ComPtr<ClassCatalog>& GetClasses() const { return classes_; }

 private:
  ComPtr<ClassCatalog> classes_ = MakeObject<ClassCatalog>();
};

}  // namespace dioramix
