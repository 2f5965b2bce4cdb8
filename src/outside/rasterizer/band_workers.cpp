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
  progress_ = std::make_unique<Progress[]>(std::max<size_t>(count, 1));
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
  // Wakes the workers without giving them a task.
  queued_.fetch_add(1, std::memory_order_release);
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  queued_.fetch_sub(1, std::memory_order_relaxed);
}

BandWorkers::Ticket BandWorkers::QueueErased(const void* task, Call call) {
  const Ticket ticket = queued_.load(std::memory_order_relaxed);
  if (threads_.empty()) {
    call(task, 0);
    progress_[0].done.store(ticket + 1, std::memory_order_relaxed);
    queued_.store(ticket + 1, std::memory_order_relaxed);
    return ticket;
  }
  // The entry is free once every band is done with the task that had it.
  if (ticket >= kQueueLength) Wait(ticket - kQueueLength);
  queue_[ticket % kQueueLength] = {task, call};
  queued_.store(ticket + 1, std::memory_order_release);
  queued_.notify_all();
  return ticket;
}

bool BandWorkers::IsDone(Ticket ticket) const {
  for (size_t band = 0; band < Count(); ++band) {
    if (progress_[band].done.load(std::memory_order_acquire) <= ticket) return false;
  }
  return true;
}

void BandWorkers::Wait(Ticket ticket) {
  for (size_t band = 0; band < Count(); ++band) {
    const std::atomic<Ticket>& done = progress_[band].done;
    for (Ticket now = done.load(std::memory_order_acquire); now <= ticket;) now = AwaitChange(done, now);
  }
}

void BandWorkers::Wait() {
  const Ticket queued = queued_.load(std::memory_order_relaxed);
  if (queued > 0) Wait(queued - 1);
}

void BandWorkers::Serve(size_t band) {
  std::atomic<Ticket>& done = progress_[band].done;
  for (Ticket next = 0;; ++next) {
    for (Ticket queued = queued_.load(std::memory_order_acquire); queued <= next;) {
      queued = AwaitChange(queued_, queued);
    }
    if (stopping_.load(std::memory_order_relaxed)) return;
    const Entry entry = queue_[next % kQueueLength];
    entry.call(entry.task, band);
    done.store(next + 1, std::memory_order_release);
    done.notify_one();
  }
}

}  // namespace dioramix::raster
