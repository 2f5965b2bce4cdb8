#include "outside/rasterizer/band_workers.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <system_error>

namespace dioramix::raster {
namespace {

/// Draws of one frame follow one another closely: a worker waits this many turns before it sleeps, and is found awake
/// by the next.
constexpr int kSpinsBeforeSleep = 1 << 14;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

/// Waits until `value` is no longer `old`, and answers what it became.
template <class T>
T AwaitChange(const std::atomic<T>& value, T old) {
  for (int spins = 0; spins < kSpinsBeforeSleep; ++spins) {
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    Pause();
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

}  // namespace

size_t BandWorkers::DefaultCount(size_t most) {
  cpu_set_t allowed;
  const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? CPU_COUNT(&allowed)
                             : static_cast<int>(std::thread::hardware_concurrency());
  const auto others = static_cast<size_t>(std::max(processors - 1, 1));
  return std::bit_floor(std::clamp<size_t>(others, 1, std::max<size_t>(most, 1)));
}

BandWorkers::BandWorkers(size_t bands) {
  const size_t count = bands > 1 ? std::bit_floor(bands) : 0;
  threads_.reserve(count);
  for (size_t band = 0; band < count; ++band) {
    try {
      threads_.emplace_back([this, band] { Serve(band); });
    } catch (const std::system_error&) {
      // Without all of them, the strips would not divide evenly.
      Stop();
      break;
    }
  }
}

BandWorkers::~BandWorkers() { Stop(); }

void BandWorkers::Stop() {
  Wait();
  stopping_.store(true, std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void BandWorkers::StartErased(const void* task, Call call) {
  if (threads_.empty()) return call(task, 0);

  Wait();
  task_ = task;
  call_ = call;
  unfinished_.store(threads_.size(), std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
}

void BandWorkers::Wait() {
  for (size_t left = unfinished_.load(std::memory_order_acquire); left != 0;) left = AwaitChange(unfinished_, left);
}

void BandWorkers::Serve(size_t band) {
  uint64_t seen = 0;
  for (;;) {
    seen = AwaitChange(generation_, seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    call_(task_, band);
    if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) unfinished_.notify_one();
  }
}

}  // namespace dioramix::raster
