#pragma once

#include <cstdint>

#include "component/unknown.h"
#include "foundation/four_cc.h"

namespace dioramix {

/// In the order in which they are offered.
enum class ComponentService : uint32_t {
  Services = 0,                ///< The scene's IHostServices.
  Scene = 1,                   ///< The KLRScene.
  Resolver = 2,                ///< A new KLR_ObjectResolver for the scene.
  ImageStreamServer = 3,       ///< A new KLRImageStreamServer, which the client steps and processes itself.
  SurfaceFactory = "ofsc"_cc,  ///< A new ISurfaceFactory.
};

/// Answered by an animator that is made by its class path and needs something of the scene that it is loaded into.
class IKLRImageStreamClient : public virtual IUnknown {
 public:
  static constexpr Guid kId{"AAB262C0-1EBC-11D5-85D2-0010A4B9A2C3"};

  virtual bool WantsService(ComponentService kind) = 0;

  /// `object` is borrowed, and null if the scene has none.
  virtual bool TakeService(IUnknown* object, ComponentService kind) = 0;
};

}  // namespace dioramix
