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

// The count moves on before a wake, and the kernel sleeps only while it has not, so a sleeper that has not yet gone to
// sleep when it is woken does not sleep.

void WakeSignal::Wake(bool all) {
  count_.fetch_add(1, std::memory_order_relaxed);
  syscall(SYS_futex, Word(count_), FUTEX_WAKE_PRIVATE, all ? INT_MAX : 1, nullptr, nullptr, 0);
}

void WakeSignal::Sleep(uint32_t seen) {
  syscall(SYS_futex, Word(count_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

}  // namespace dioramix::raster
