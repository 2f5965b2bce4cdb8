/*
 * Makes the 3D rasterizer through the host, which may have to fetch it first. Acquire tries to
 * create it and otherwise leaves a request behind; while that is pending, further calls return
 * null at once. When the request ends, the callback clears the flag and asks for a redraw, and the
 * next Acquire tries again.
 */
#include "host/device_source.h"

#include "component/component_object.h"
#include "host/rasterizer_names.h"
#include "scene/raster_device.h"

namespace dioramix {

class DeviceSource::KLRComponentRequestCallback
    : public Implements<KLRComponentRequestCallback, IComponentRequestSink> {
 public:
  // The source belongs to the component, so this reference keeps source_ valid for as long as the
  // callback lives.
  explicit KLRComponentRequestCallback(DeviceSource& source) : component_(&source.component_), source_(source) {}

  ResultCode OnRequestStarted(int32_t value) override {
    source_.requestPending_ = true;
    return source_.link_.NotifyRequestSink(&IComponentRequestSink::OnRequestStarted, value);
  }
  ResultCode OnRequestStatus(int32_t /*status*/) override { return kOk; }
  ResultCode OnRequestProgress(int32_t done, int32_t total) override {
    return source_.link_.NotifyRequestSink(&IComponentRequestSink::OnRequestProgress, done, total);
  }
  ResultCode OnRequestComplete() override {
    // The flag falls before the host's sink hears of the end, so an Acquire made from there is not
    // turned away.
    EndRequest();
    return source_.link_.NotifyRequestSink(&IComponentRequestSink::OnRequestComplete);
  }
  ResultCode OnRequestFailed(ResultCode code) override {
    EndRequest();
    return source_.link_.NotifyRequestSink(&IComponentRequestSink::OnRequestFailed, code);
  }

 private:
  void EndRequest() {
    source_.requestPending_ = false;
    source_.renderHost_.RequestRedraw(&source_.renderHost_.GetHostRect());
  }

  ComPtr<IUnknown> component_;
  DeviceSource& source_;
};

DeviceSource::DeviceSource(IUnknown& component, const ServiceLink& link, const RenderHost& renderHost)
    : component_(component), link_(link), renderHost_(renderHost) {}

DeviceSource::~DeviceSource() = default;

IRasterDevice* DeviceSource::Acquire() {
  if (!device_ && !requestPending_ && link_.GetServices()) {
    rasterizer_ = Query<IRasterizer3d>(CreateOrRequest());
    if (rasterizer_) device_ = rasterizer_->GetDevice();
  }
  return device_;
}

ComPtr<IUnknown> DeviceSource::CreateOrRequest() {
  const std::string_view name = ChooseRasterizers(GetCpuInfo()).name3d;
  if (ComPtr<IUnknown> best = link_.CreateComponent(name)) return best;

  // With a stand-in there is no waiting: the better one is fetched for later components.
  ComPtr<IUnknown> standIn =
      name != kPlainRasterizers.name3d ? link_.CreateComponent(kPlainRasterizers.name3d) : nullptr;
  link_.RequestComponent(name, standIn ? nullptr : MakeObject<KLRComponentRequestCallback>(*this).Get());
  return standIn;
}

}  // namespace dioramix
