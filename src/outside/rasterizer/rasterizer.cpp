/*
 * Wraps one software device in a component object that serves both the drawing interface and the
 * thread settings. Calls pass straight through to that device.
 */
#include "outside/rasterizer/rasterizer.h"

#include <algorithm>

#include "component/component_object.h"
#include "outside/rasterizer/software_device.h"

namespace dioramix {
namespace {

// Counts reach the device untranslated, so both sides must agree on these values.
static_assert(IDrawingThreads::kFitToProcessors == raster::SoftwareDevice::kFitToProcessors);
static_assert(IDrawingThreads::kMostThreads == raster::SoftwareDevice::kMostThreads);

class SoftwareRasterizer : public Implements<SoftwareRasterizer, IRasterizer3d, IDrawingThreads> {
 public:
  // Points into this object, so it is valid only while the object lives.
  IRasterDevice* GetDevice() override { return &device_; }
  void SetDrawingThreads(uint32_t count) override { device_.SetThreads(count); }
  void SetDrawingThreadsForEveryDraw(uint32_t count) override {
    // The device takes the threads beside the caller: 4 becomes 3, and 0 is raised to 1 and
    // becomes 0.
    device_.SetThreads(raster::SoftwareDevice::EveryDrawInBands{std::clamp<uint32_t>(count, 1, kMostThreads) - 1});
  }
  uint32_t TakeBandsThatFilled() override { return device_.TakeBandsThatFilled(); }

 private:
  raster::SoftwareDevice device_;
};

}  // namespace

ResultCode CreateRasterizer3d(void** out) { return CreateObject<SoftwareRasterizer>(out); }

}  // namespace dioramix
