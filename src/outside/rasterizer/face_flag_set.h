#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "scene/raster_device.h"

namespace dioramix::raster {

/// The bits behind `FaceFlags`.
class FaceFlagSet {
 public:
  /// Every face then reads as facing away.
  void Clear() { words_.clear(); }

  /// Sets the flags of `count` faces from `first` on. `facing` has a bit for each, set if it does not face away.
  void Write(size_t first, size_t count, std::span<const uint64_t> facing);

  FaceFlags View() const;

 private:
  std::vector<uint64_t> words_;
};

}  // namespace dioramix::raster
