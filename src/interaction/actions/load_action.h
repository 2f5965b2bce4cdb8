#pragma once

#include <memory>
#include <utility>

#include "scene/interaction_interfaces.h"
#include "scene/loader_interface.h"

namespace dioramix {

/// Loads more description into the scene: the file "Path", once the host has fetched it, or without that parameter the
/// children of its element, at once. In those, an attribute value that names a parameter becomes that parameter's text.
///
/// Answers kOk however the load ends, and the host hears of its errors; kBadArgument for an empty path and for a load
/// beyond KLRInterpreter::kMaxLoadsPerFrame, of which the host hears too; kFailed with nothing to load.
class KLRLoadKLXAction : public Implements<KLRLoadKLXAction, IKLRAction> {
 public:
  static constexpr Guid kId{"F6442BEC-7E13-4596-8023-261644FE9619"};

  explicit KLRLoadKLXAction(std::unique_ptr<KeptElement> element = nullptr) : element_(std::move(element)) {}

  /// May be null.
  KeptElement* GetElement() const { return element_.get(); }
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  ResultCode LoadElement(const KLRScriptContext& context, KLRScene& scene) const;

  std::unique_ptr<KeptElement> element_;
};

}  // namespace dioramix
