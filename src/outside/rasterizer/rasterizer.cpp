#include "outside/rasterizer/rasterizer.h"

#include "component/component_object.h"
#include "outside/rasterizer/software_device.h"

namespace dioramix {
namespace {

class SoftwareRasterizer : public Implements<SoftwareRasterizer, IRasterizer3d> {
 public:
  IRasterDevice* GetDevice() override { return &device_; }

 private:
  raster::SoftwareDevice device_;
};

}  // namespace

ResultCode CreateRasterizer3d(void** out) { return CreateObject<SoftwareRasterizer>(out); }

}  // namespace dioramix
