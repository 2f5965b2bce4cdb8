#pragma once

#include <cstdint>

#include "component/guid.h"
#include "foundation/result.h"

namespace dioramix {

/// What every object can do. An interface derives from it virtually and names its own id:
///
///   class IHostCallback : public virtual IUnknown {
///    public:
///     static constexpr Guid kId{"0B8A6C31-5954-11D4-A5E9-00105AE20BF6"};
///     virtual void Notify(ResultCode status) = 0;
///   };
///
/// An object therefore has exactly one IUnknown, and its address is the object's identity. Use ComPtr and Query
/// rather than these three operations.
class IUnknown {
 public:
  static constexpr Guid kId{"00000000-0000-0000-C000-000000000046"};

  /// Stores the interface with a reference added. kNotFound (storing null) if the object lacks it, kNullOutput for a
  /// null `out`.
  virtual ResultCode QueryInterface(const Guid& iid, void** out) = 0;

  /// Both answer the new count.
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

/// Makes an object and stores its IUnknown with one reference. kNullOutput for a null `out`, kOutOfMemory.
using CreatorFunction = ResultCode (*)(void** out);

}  // namespace dioramix
