#pragma once

#include "host/floating_display.h"
#include "host/loading_sequence.h"

namespace dioramix {

/// The component's parameters (see dioramix_parameter), which its host sets by message, and its scene as the properties
/// of "KLRBaseComponent".
class Parameters {
 public:
  Parameters(LoadingSequence& loading, FloatingDisplay& display) : loading_(loading), display_(display) {}

  /// False, changing nothing, for an id that is not of that kind and for missing data.
  bool HandleMessage(MessageKind kind, FourCC id, Word data);

 private:
  bool SetInteger(FourCC id, int32_t value);
  std::optional<int32_t> GetInteger(FourCC id, int32_t question);
  void SwitchDisplay(int32_t wanted);

  LoadingSequence& loading_;
  FloatingDisplay& display_;
  DisplaySettings settings_;  ///< Read when the display opens.
};

}  // namespace dioramix
