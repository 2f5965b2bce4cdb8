#include "outside/rasterizer/rasterizer.h"

#include "component/component_object.h"
#include "outside/rasterizer/software_device.h"

namespace dioramix {
namespace {

static_assert(IDrawingThreads::kFitToProcessors == raster::SoftwareDevice::kFitToProcessors);
static_assert(IDrawingThreads::kMostThreads == raster::SoftwareDevice::kMostThreads);

class SoftwareRasterizer : public Implements<SoftwareRasterizer, IRasterizer3d, IDrawingThreads> {
 public:
  IRasterDevice* GetDevice() override { return &device_; }
  void SetDrawingThreads(uint32_t count) override { device_.SetThreads(count); }

 private:
  raster::SoftwareDevice device_;
};

}  // namespace

ResultCode CreateRasterizer3d(void** out) { return CreateObject<SoftwareRasterizer>(out); }

}  // namespace dioramix
