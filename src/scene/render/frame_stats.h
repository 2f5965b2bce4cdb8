#pragma once

#include <cstdint>

namespace dioramix {

/// What the last update and the drawing since have cost. Times are in milliseconds.
struct FrameStats {
  uint32_t totalTime = 0;
  uint32_t buildTime = 0;
  uint32_t sortTime = 0;
  uint32_t drawTime = 0;
  uint32_t trianglesListed = 0;
  uint32_t verticesListed = 0;
  uint32_t trianglesDrawn = 0;
  uint32_t verticesDrawn = 0;
  uint32_t edgesDrawn = 0;
  uint32_t culledEntries = 0;  ///< Rejected by the occlusion test.
  uint32_t drawnEntries = 0;
};

}  // namespace dioramix
