#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scene/interaction_interfaces.h"

namespace dioramix {

/// Collects events. Each run ticks off the awaited name that "Event" gives, and the run that ticks off the last one
/// posts an event of its own. After that it does nothing.
///
/// Properties: 'colc', the names still awaited, apart by commas; 'eout', the name to post; 'dely', its delay in
/// seconds.
class KLREventAction : public Component<KLREventAction, KLRComponentImpl, IKLRAction> {
 public:
  static PropertyRows Properties();

  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  std::string GetAwaited() const;
  /// An empty list changes nothing.
  void SetAwaited(std::string_view list);

  std::vector<std::string> awaited_;
  String output_;
  float delay_ = 0;
};

}  // namespace dioramix
