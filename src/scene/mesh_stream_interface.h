#pragma once

#include <string_view>

#include "component/class_ids.h"
#include "component/unknown.h"

namespace dioramix {

class KLRScene;

/// An animator that builds a mesh file's objects below its target instances, as the layers outside the media see it.
/// They make one from class_id::kStream. The object is also a time base, an IKLRAnimator and an IKLRServiceClient,
/// which needs its services first.
class IKLRStream : public virtual IUnknown {
 public:
  static constexpr Guid kId = class_id::kStream;

  /// May be null.
  virtual void SetScene(KLRScene* scene) = 0;

  /// What the objects that it builds are named after.
  virtual bool SetBaseName(std::string_view name) = 0;

  /// Names the file, by path or URL; it is read while the stream runs.
  virtual bool Open(std::string_view path) = 0;
};

}  // namespace dioramix
