#include "outside/rasterizer/band_workers.h"

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <system_error>

#include "foundation/cpu.h"

namespace dioramix::raster {
namespace {

/// Draws of one frame often follow one another within this long: a worker, or a caller that waits for one, looks this
/// long before it sleeps. Any longer and idle threads take more of the machine than waking them does.
constexpr std::chrono::nanoseconds kSpinTime = std::chrono::microseconds(4);
/// The clock is read after this many turns.
constexpr int kSpinsPerLook = 8;
/// A task that takes this long may have lost its processor on the way.
constexpr std::chrono::nanoseconds kLongTask = std::chrono::microseconds(500);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

/// The times that this thread has had to give up its processor to another while it could have run on.
long CountPreemptions() {
  rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nivcsw : 0;
}

/// Returns once `ready()` holds, calling `beforeSleep()` each time it is about to sleep. Whoever makes it hold raises
/// `signal` after that.
template <class Ready, class BeforeSleep>
void Await(WakeSignal& signal, Ready ready, BeforeSleep beforeSleep) {
  if (ready()) return;
  const auto end = std::chrono::steady_clock::now() + kSpinTime;
  do {
    for (int spin = 0; spin < kSpinsPerLook; ++spin) {
      if (ready()) return;
      Pause();
    }
  } while (std::chrono::steady_clock::now() < end);
  while (!ready()) {
    beforeSleep();
    signal.SleepUnless(ready);
  }
}

template <class Ready>
void Await(WakeSignal& signal, Ready ready) {
  Await(signal, ready, [] {});
}

}  // namespace

size_t BandWorkers::DefaultCount(size_t most) {
  const auto others = static_cast<size_t>(std::max(CountAllowedProcessors() - 1, 1));
  return std::bit_floor(std::clamp<size_t>(others, 1, std::max<size_t>(most, 1)));
}

BandWorkers::BandWorkers(size_t bands, bool fitToWork) : fitToWork_(fitToWork) { Start(bands); }

BandWorkers::~BandWorkers() { Stop(); }

void BandWorkers::SetCount(size_t bands, bool fitToWork) {
  Stop();
  fitToWork_ = fitToWork;
  Start(bands);
}

void BandWorkers::Start(size_t bands) {
  const size_t count = bands > 1 ? std::bit_floor(bands) : 0;
  const Ticket first = queued_.load(std::memory_order_relaxed);
  progress_ = std::make_unique<Progress[]>(std::max<size_t>(count, 1));
  for (size_t band = 0; band < std::max<size_t>(count, 1); ++band) progress_[band].turn = 2 * first;
  held_ = first;
  heldWork_ = 0;
  stopping_.store(false, std::memory_order_relaxed);
  threads_.reserve(count);
  for (size_t band = 0; band < count; ++band) {
    try {
      threads_.emplace_back([this, band] { Work(band); });
    } catch (const std::system_error&) {
      // Without all of them, the strips would not divide evenly.
      Stop();
      break;
    }
  }
}

void BandWorkers::Stop() {
  Wait();
  stopping_.store(true, std::memory_order_release);
  posted_.Raise(true);
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

BandWorkers::Ticket BandWorkers::QueueErased(const void* task, Call call, int64_t work) {
  const Ticket ticket = queued_.load(std::memory_order_relaxed);
  if (threads_.empty()) {
    call(task, 0, {});
    progress_[0].turn.store(2 * (ticket + 1), std::memory_order_relaxed);
    queued_.store(ticket + 1, std::memory_order_relaxed);
    return ticket;
  }
  // The entry is free once every band is done with the task that had it.
  if (ticket >= kQueueLength) Wait(ticket - kQueueLength);
  queue_[ticket % kQueueLength] = {task, call, work};
  queued_.store(ticket + 1, std::memory_order_release);
  if (fitToWork_) {
    // Workers that are kept from their processors only hold the picture back: for a while, the caller draws alone,
    // for twice as long each time they are found kept again, and as long as at first once they have not been. Being
    // kept once may be chance, as when the threads start; being kept again within a rest's length is not.
    if (preempted_.exchange(false, std::memory_order_relaxed)) {
      if (lastPreempted_ && ticket < *lastPreempted_ + kRestingTasks) {
        restUntil_ = ticket + restLength_;
        restLength_ = std::min(2 * restLength_, kLongestRest);
      }
      lastPreempted_ = ticket;
    } else if (ticket >= restUntil_ + kRestingTasks) {
      restLength_ = kRestingTasks;
    }
    if (ticket < restUntil_) {
      TakeWhole(ticket);
      held_ = ticket + 1;
      heldWork_ = 0;
      return ticket;
    }
    heldWork_ += std::max<int64_t>(work, 0);
    if (heldWork_ < kWorkWorthWaking) return ticket;
  }
  Wake();
  return ticket;
}

void BandWorkers::Wake() {
  held_ = queued_.load(std::memory_order_relaxed);
  heldWork_ = 0;
  posted_.Raise(true);
}

bool BandWorkers::TryTake(size_t band, Ticket last) {
  Progress& progress = progress_[band];
  Ticket turn = progress.turn.load(std::memory_order_acquire);
  const Ticket ticket = turn >> 1;
  if ((turn & 1) != 0 || ticket > last || ticket >= queued_.load(std::memory_order_acquire) ||
      !progress.turn.compare_exchange_strong(turn, turn | 1, std::memory_order_acq_rel)) {
    return false;
  }
  const Entry entry = queue_[ticket % kQueueLength];
  entry.call(entry.task, band, Strips(band));
  Finish(progress, ticket);
  return true;
}

bool BandWorkers::TryTakeWhole(Ticket ticket) {
  if (ticket >= queued_.load(std::memory_order_acquire)) return false;
  size_t taken = 0;
  for (; taken < Count(); ++taken) {
    Ticket free = 2 * ticket;
    if (!progress_[taken].turn.compare_exchange_strong(free, free | 1, std::memory_order_acq_rel)) break;
  }
  const Entry entry = queue_[ticket % kQueueLength];
  if (taken == Count()) {
    entry.call(entry.task, 0, {});
    if (ticket >= held_) heldWork_ -= entry.work;
  } else {
    for (size_t band = 0; band < taken; ++band) entry.call(entry.task, band, Strips(band));
  }
  for (size_t band = 0; band < taken; ++band) Finish(progress_[band], ticket);
  return taken == Count();
}

void BandWorkers::Finish(Progress& progress, Ticket ticket) {
  progress.turn.store(2 * (ticket + 1), std::memory_order_release);
  progress.finished.Raise(false);
}

BandWorkers::Ticket BandWorkers::DoneBefore() const {
  Ticket done = progress_[0].Next();
  for (size_t band = 1; band < Count(); ++band) done = std::min(done, progress_[band].Next());
  return done;
}

void BandWorkers::TakeWhole(Ticket last) {
  for (Ticket next = progress_[0].Next(); next <= last && next >= held_ && TryTakeWhole(next); ++next) {
  }
}

void BandWorkers::Wait(Ticket ticket) {
  // The tasks that the workers were woken for are shared with them: the caller takes the turns that no worker has
  // begun, band by band. Those held back are done here, in one call for each while every band is free.
  if (held_ > 0) Serve(std::min(ticket, held_ - 1));
  // Held tasks that have to be done now are shared all the same once they are worth it.
  if (ticket >= held_ && heldWork_ >= kWorkWorthSharing) Wake();
  TakeWhole(ticket);
  Serve(ticket);
}

void BandWorkers::Serve(Ticket last) {
  for (size_t band = 0; band < Count(); ++band) {
    Progress& progress = progress_[band];
    while (progress.Next() <= last) {
      if (TryTake(band, last)) continue;
      // A worker has the band's task in hand.
      Await(progress.finished, [&] {
        const Ticket turn = progress.turn.load(std::memory_order_acquire);
        return (turn & 1) == 0 || (turn >> 1) > last;
      });
    }
  }
}

void BandWorkers::Wait() {
  const Ticket queued = queued_.load(std::memory_order_relaxed);
  if (queued > 0) Wait(queued - 1);
}

void BandWorkers::Work(size_t band) {
  Progress& progress = progress_[band];
  // Told before sleeping, and after a task that took long enough to have been cut short, so that the caller hears it
  // before it has queued much more for this band. Looking takes a system call.
  long preemptions = CountPreemptions();
  const auto notePreemptions = [&] {
    if (!fitToWork_) return;
    const long now = CountPreemptions();
    if (now > preemptions) preempted_.store(true, std::memory_order_relaxed);
    preemptions = now;
  };
  for (;;) {
    Await(
        posted_,
        [&] {
          const Ticket turn = progress.turn.load(std::memory_order_acquire);
          return stopping_.load(std::memory_order_acquire) ||
                 ((turn & 1) == 0 && (turn >> 1) < queued_.load(std::memory_order_acquire));
        },
        notePreemptions);
    if (stopping_.load(std::memory_order_acquire)) return;
    const auto start = std::chrono::steady_clock::now();
    if (TryTake(band, ~Ticket{0}) && std::chrono::steady_clock::now() - start >= kLongTask) notePreemptions();
  }
}

}  // namespace dioramix::raster
