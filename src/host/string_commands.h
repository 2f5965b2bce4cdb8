#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "host/component_interfaces.h"
#include "host/integer_value.h"

namespace dioramix {

class DataTracking;
class FrameLoop;
class HostedScene;
class LoadingSequence;
class ServiceLink;

/// The parts of the component that commands act on.
struct CommandServices {
  const ServiceLink& link;
  HostedScene& scene;
  LoadingSequence& loading;
  FrameLoop& frames;
  DataTracking& tracking;
  std::function<bool()> replaceScene;  ///< By an empty one; false if that cannot be made.
};

/// Runs the commands with which a page drives a scene; string_commands.cpp has the table of them. A result is "0", the
/// number of a failure, or the value that was asked for.
class StringCommands {
 public:
  explicit StringCommands(CommandServices services) : services_(std::move(services)) {}

  /// As ICommandTarget::ExecuteCommand. Nothing happens without a started scene.
  bool Execute(std::string_view command, std::span<char, ICommandTarget::kResultSize> result);

 private:
  CommandServices services_;
  ComPtr<KLRIntegerValue> lastFailure_ = MakeObject<KLRIntegerValue>();
};

}  // namespace dioramix
