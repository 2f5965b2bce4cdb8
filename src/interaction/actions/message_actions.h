#pragma once

// Actions that tell somebody something. Each answers kFailed if a parameter that it needs is missing or empty.

#include <string_view>

#include "scene/interaction_interfaces.h"

namespace dioramix {

/// Posts an event named "Message", to come after "Delay" seconds (0 by default).
class KLRPostMessageAction : public Implements<KLRPostMessageAction, IKLRAction> {
 public:
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;
};

/// Has the host request the URL "Path", and ignores what comes of it.
class KLRPingURLAction : public Implements<KLRPingURLAction, IKLRAction> {
 public:
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;
};

/// Appends its name to the text that the scene collects for the host's data tracking.
class KLRCallByNameAction : public Implements<KLRCallByNameAction, IKLRAction> {
 public:
  static constexpr Guid kId{"ECFF6734-A2F7-4608-AB53-CF82C30550AB"};

  explicit KLRCallByNameAction(std::string_view name = {}) : name_(name) {}

  const String& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  String name_;
};

}  // namespace dioramix
