#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace dioramix::raster {

/// When the bands leave all the work to the caller for a while: once the caller has had to wait, twice within
/// `kFirstRest` tasks, for a worker that the machine kept from its processor in the middle of a task. Being kept once
/// may be chance, as when the threads start; being kept again so soon is not.
///
/// A rest lasts `kFirstRest` tasks, twice as long each time it begins again, up to `kLongestRest`, and as long as at
/// first once a while has gone by without. Every task counts, those that the caller does alone while resting among
/// them.
class RestSchedule {
 public:
  static constexpr uint64_t kFirstRest = 256;
  static constexpr uint64_t kLongestRest = uint64_t{1} << 14;

  /// The caller has waited for a worker that was kept from its processor during the task.
  void NoteKeptWorker() {
    if (lastKept_ && tasks_ < *lastKept_ + kFirstRest) {
      restUntil_ = tasks_ + restLength_;
      restLength_ = std::min(2 * restLength_, kLongestRest);
    }
    lastKept_ = tasks_;
  }

  bool IsResting() const { return tasks_ < restUntil_; }

  /// Counts a task; answers whether it falls in a rest.
  bool CountTask() {
    if (tasks_ >= restUntil_ + kFirstRest && (!lastKept_ || tasks_ >= *lastKept_ + kFirstRest)) {
      restLength_ = kFirstRest;
    }
    return tasks_++ < restUntil_;
  }

 private:
  uint64_t tasks_ = 0;
  std::optional<uint64_t> lastKept_;
  uint64_t restUntil_ = 0;
  uint64_t restLength_ = kFirstRest;
};

}  // namespace dioramix::raster
