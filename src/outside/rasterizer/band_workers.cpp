#include "outside/rasterizer/band_workers.h"

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <system_error>
#include <utility>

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

/// Returns once `ready()` holds. Whoever makes it hold raises `signal` after that. Unless `maySleep`, the thread
/// stays on its processor until then.
template <class Ready>
void Await(WakeSignal& signal, Ready ready, bool maySleep = true) {
  if (ready()) return;
  if (!maySleep) {
    while (!ready()) Pause();
    return;
  }
  const auto end = std::chrono::steady_clock::now() + kSpinTime;
  do {
    for (int spin = 0; spin < kSpinsPerLook; ++spin) {
      if (ready()) return;
      Pause();
    }
  } while (std::chrono::steady_clock::now() < end);
  while (!ready()) signal.SleepUnless(ready);
}

}  // namespace

BandWorkers::BandWorkers(size_t workers, bool fitToWork) : fitToWork_(fitToWork) { Start(workers); }

BandWorkers::~BandWorkers() { Stop(); }

void BandWorkers::SetCount(size_t workers, bool fitToWork) {
  Stop();
  fitToWork_ = fitToWork;
  rest_ = {};
  Start(workers);
}

void BandWorkers::Start(size_t workers) {
  const size_t count = workers > 0 ? std::bit_floor(workers) : 0;
  const Ticket first = queued_.load(std::memory_order_relaxed);
  progress_ = std::make_unique<Progress[]>(std::max<size_t>(count, 1));
  for (size_t band = 0; band < std::max<size_t>(count, 1); ++band) progress_[band].turn = 2 * first;
  held_.store(first, std::memory_order_relaxed);
  doneBefore_ = first;
  heldWork_ = 0;
  heldBands_ = 0;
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
  for (size_t band = 0; band < threads_.size(); ++band) progress_[band].posted.Raise(false);
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

BandWorkers::Ticket BandWorkers::QueueErased(const void* task, Call call, int64_t work, BandSet bands) {
  const Ticket ticket = queued_.load(std::memory_order_relaxed);
  if (threads_.empty()) {
    call(task, 0, {});
    progress_[0].turn.store(2 * (ticket + 1), std::memory_order_relaxed);
    queued_.store(ticket + 1, std::memory_order_relaxed);
    doneBefore_ = ticket + 1;
    return ticket;
  }
  // The entry is free once every band is done with the task that had it.
  if (ticket >= kQueueLength) Wait(ticket - kQueueLength);
  queue_[ticket % kQueueLength] = {task, call, work};
  queued_.store(ticket + 1, std::memory_order_release);
  heldBands_ |= bands;
  if (fitToWork_) {
    // Workers that are kept from their processors only hold the picture back: for a while, the caller draws alone.
    if (rest_.CountTask()) {
      // A band may still have tasks that the workers were woken for, which come first; then every band is free.
      if (const Ticket held = Held(); held > 0) Serve(held - 1);
      TakeWhole(ticket);
      held_.store(ticket + 1, std::memory_order_release);
      heldWork_ = 0;
      heldBands_ = 0;
      return ticket;
    }
    heldWork_ += std::max<int64_t>(work, 0);
    if (heldWork_ < kWorkWorthWaking) return ticket;
  }
  Wake();
  return ticket;
}

void BandWorkers::Wake() {
  held_.store(queued_.load(std::memory_order_relaxed), std::memory_order_release);
  heldWork_ = 0;
  for (size_t band = 0; band < threads_.size(); ++band) {
    if ((heldBands_ >> band % kBandBits & 1) != 0) progress_[band].posted.Raise(false);
  }
  heldBands_ = 0;
}

bool BandWorkers::TakeHeldAtOnce(int64_t work) {
  const Ticket held = Held();
  if (held > 0 && !IsDone(held - 1)) return false;
  const Ticket queued = queued_.load(std::memory_order_relaxed);
  // Looking at the bands reads what their threads write, so it is done only while some held task may wait.
  Ticket done = std::max(held, doneBefore_);
  if (done < queued) done = std::max(held, DoneBefore());
  const Ticket waiting = queued - done;
  if (heldWork_ + work >= static_cast<int64_t>(waiting + 1) * kWorkWorthHolding) return false;
  if (waiting > 0) TakeWhole(queued - 1);
  return true;
}

bool BandWorkers::TryTake(size_t band, Ticket last, long* preemptions) {
  Progress& progress = progress_[band];
  Ticket turn = progress.turn.load(std::memory_order_acquire);
  const Ticket ticket = turn >> 1;
  if ((turn & 1) != 0 || ticket > last || ticket >= queued_.load(std::memory_order_acquire) ||
      !progress.turn.compare_exchange_strong(turn, turn | 1, std::memory_order_acq_rel)) {
    return false;
  }
  const Entry entry = queue_[ticket % kQueueLength];
  if (!preemptions || !fitToWork_) {
    entry.call(entry.task, band, Strips(band));
  } else {
    // Told before the task is finished, so that a caller that waited for it hears it. Looking takes a system call,
    // made only after a task that took long enough to have been cut short.
    const auto start = std::chrono::steady_clock::now();
    entry.call(entry.task, band, Strips(band));
    if (std::chrono::steady_clock::now() - start >= kLongTask) {
      const long now = CountPreemptions();
      if (now > std::exchange(*preemptions, now)) progress.keptDuring.store(ticket + 1, std::memory_order_relaxed);
    }
  }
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
    if (ticket >= Held()) heldWork_ -= entry.work;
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
  doneBefore_ = done;
  return done;
}

void BandWorkers::TakeWhole(Ticket last) {
  for (Ticket next = progress_[0].Next(); next <= last && next >= Held() && TryTakeWhole(next); ++next) {
  }
}

void BandWorkers::Wait(Ticket ticket) {
  if (ticket < doneBefore_) return;
  // The tasks that the workers were woken for are shared with them: the caller takes the turns that no worker has
  // begun, band by band. Those held back are done here, in one call for each while every band is free.
  const Ticket held = Held();
  if (held > 0) Serve(std::min(ticket, held - 1));
  // Held tasks that have to be done now are shared all the same once they are worth it.
  if (ticket >= held && heldWork_ >= kWorkWorthSharing) Wake();
  TakeWhole(ticket);
  Serve(ticket);
}

bool ProcessorWatch::IsBusy() {
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds since = now - lookedAt_;
  if (since < (busy_ ? kBusyLook : kLook)) return busy_;
  const int64_t kept = TimeKeptFromProcessor();
  busy_ = (kept - kept_) * kBusyShare > since.count();
  lookedAt_ = now;
  kept_ = kept;
  return busy_;
}

void BandWorkers::Serve(Ticket last) {
  for (size_t band = 0; band < Count(); ++band) {
    Progress& progress = progress_[band];
    while (progress.Next() <= last) {
      if (TryTake(band, last)) continue;
      // A worker has the band's task in hand.
      const Ticket inHand = progress.Next();
      Await(
          progress.finished,
          [&] {
            const Ticket turn = progress.turn.load(std::memory_order_acquire);
            return (turn & 1) == 0 || (turn >> 1) > last;
          },
          // Woken on a busy machine, the caller would wait for a processor again.
          !fitToWork_ || !watch_.IsBusy());
      if (progress.keptDuring.load(std::memory_order_relaxed) == inHand + 1) rest_.NoteKeptWorker();
    }
  }
}

void BandWorkers::Wait() {
  const Ticket queued = queued_.load(std::memory_order_relaxed);
  if (queued > 0) Wait(queued - 1);
}

void BandWorkers::Work(size_t band) {
  Progress& progress = progress_[band];
  long preemptions = CountPreemptions();
  for (;;) {
    // Held tasks are left to the caller.
    Ticket shared = 0;
    Await(progress.posted, [&] {
      const Ticket turn = progress.turn.load(std::memory_order_acquire);
      shared = held_.load(std::memory_order_acquire);
      return stopping_.load(std::memory_order_acquire) || ((turn & 1) == 0 && (turn >> 1) < shared);
    });
    if (stopping_.load(std::memory_order_acquire)) return;
    TryTake(band, shared - 1, &preemptions);
  }
}

}  // namespace dioramix::raster
