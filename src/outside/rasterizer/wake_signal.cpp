#include "outside/rasterizer/wake_signal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace dioramix::raster {
namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

uint32_t* Word(std::atomic<uint32_t>& count) { return reinterpret_cast<uint32_t*>(&count); }

}  // namespace

// A sleeper counts itself before it looks at the count, and a raiser moves the count before it looks for sleepers; in
// one total order, at least one of them sees the other. The kernel looks at the count once more before sleeping.

void WakeSignal::Raise(bool all) {
  count_.fetch_add(1, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
  syscall(SYS_futex, Word(count_), FUTEX_WAKE_PRIVATE, all ? INT_MAX : 1, nullptr, nullptr, 0);
}

void WakeSignal::Sleep(uint32_t seen) {
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  if (count_.load(std::memory_order_seq_cst) == seen) {
    syscall(SYS_futex, Word(count_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace dioramix::raster
