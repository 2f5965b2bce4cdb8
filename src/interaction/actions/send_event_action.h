#pragma once

#include <string_view>

#include "component/component_object.h"
#include "component/host_interfaces.h"

namespace dioramix {

/// A listener for IHostServices::RequestUrl. When the URL has come, it posts an event to the scene that the host shows
/// by then, `delay` seconds later. It hears one outcome only.
class KLRSendEventAction : public Implements<KLRSendEventAction, IHostCallback, IHostCallbackText> {
 public:
  KLRSendEventAction(IHostServices* services, std::string_view event, float delay)
      : services_(services), event_(event), delay_(delay) {}

  ResultCode Notify(int32_t status) override;
  ResultCode SetFile(const FilePath&) override { return kOk; }

 private:
  ComPtr<IHostServices> services_;
  String event_;
  float delay_;
};

}  // namespace dioramix
