#pragma once

#include "host/render_host.h"

namespace dioramix {

class IRasterDevice;
class IRasterizer3d;

/// Gets the 3D rasterizer from the host, and has the host fetch one that it lacks.
class DeviceSource {
 public:
  /// `component` owns all the others, and is kept alive while a request runs.
  DeviceSource(IUnknown& component, const ServiceLink& link, const RenderHost& renderHost);
  ~DeviceSource();

  /// Null until Acquire has succeeded; the same ever after.
  IRasterDevice* Get() const { return device_; }

  /// Tries to make the rasterizer unless there is one, or one is on its way. A request that ends asks for a redraw.
  IRasterDevice* Acquire();

 private:
  class KLRComponentRequestCallback;

  ComPtr<IUnknown> CreateOrRequest();

  IUnknown& component_;
  const ServiceLink& link_;
  const RenderHost& renderHost_;
  ComPtr<IRasterizer3d> rasterizer_;
  IRasterDevice* device_ = nullptr;
  bool requestPending_ = false;
};

}  // namespace dioramix
