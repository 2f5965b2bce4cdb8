#pragma once

#include <cstdint>

namespace dioramix {

/// The steps of a frame in which the time tree takes part.
enum class FramePass : uint8_t {
  Animate = 0,     ///< Advances the clock and the animations.
  Background = 1,  ///< Lets animators draw before the scene does,
  Foreground = 2,  ///< after it,
  Refined = 3,     ///< and over a refined picture.
};

}  // namespace dioramix
