#pragma once

#include <cstdint>

namespace dioramix {

/// What an update of the display list is for. Without either, it lists the changed instances inside the device's clip.
enum class UpdateFlag : uint32_t {
  /// To draw: lists the instances inside the clip, changed or not.
  ListAll = 1,
  /// To learn what must be repainted: leaves the marks of change for the drawing that follows. On its own, it looks
  /// beyond the clip too.
  FullRedraw = 2,
};

}  // namespace dioramix
