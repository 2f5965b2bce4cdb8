/*
 * Passes records to a component made when first needed; where the host has none, a record counts
 * as taken.
 */
#include "host/data_tracking.h"

#include "host/component_interfaces.h"
#include "scene/scene.h"

namespace dioramix {

void DataTracking::SetUp() {
  component_.Reset();
  component_ = link_.CreateComponent("IDataTracking");
}

bool DataTracking::Send(std::string_view name, std::string_view data) {
  if (!component_) SetUp();
  const ComPtr<IDataTracking> tracking = Query<IDataTracking>(component_);
  return !tracking || tracking->Send(name, data) == 0;
}

void DataTracking::Flush(std::span<const String> urls, KLRScene* scene) {
  // Send would make a component at this late point if the connection had gone by without one.
  if (!component_) return;
  for (const String& url : urls) {
    if (SendProperties("dtxu," + url.Str())) break;
  }
  if (const std::optional<String> text = scene ? scene->TakeTrackingText() : std::nullopt) Send("KLRActions", *text);
}

}  // namespace dioramix
