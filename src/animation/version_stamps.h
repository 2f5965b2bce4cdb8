#pragma once

#include <atomic>
#include <cstdint>

namespace dioramix {

/// Hands out first versions, far enough apart for each object to count its own changes from there.
class VersionStamps {
 public:
  uint32_t Next() { return last_ += kSpacing; }

 private:
  static constexpr uint32_t kSpacing = 0x10000;

  std::atomic<uint32_t> last_ = 0;
};

}  // namespace dioramix
