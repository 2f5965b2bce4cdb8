/*
 * Times pairs of workloads and counts heap allocations for the benchmarks. `CompareWithPeer` and
 * `MeasureGrowth` share `TakeTurns`, while `CountAllocations` reads a counter that the replaced
 * global `operator new` raises. Results gather as lines in one string, which `PrintReport` writes
 * out, so it has to run after the benchmarks.
 */
#include "comparison.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <new>
#include <string>

namespace dioramix::bench {
namespace {

std::atomic<int64_t> allocationCount;
std::string report;

// Processor time of the whole process: it sums the time of all threads and leaves out time spent
// waiting.
double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Time(const Work& work, const Work& prepare) {
  if (prepare) prepare();
  const double start = ProcessorMilliseconds();
  work();
  return ProcessorMilliseconds() - start;
}

void Report(std::string_view kind, std::string_view name, std::string_view figures) {
  report.append(kind).append(" ").append(name).append(" ").append(figures).append("\n");
}

void TakeTurns(benchmark::State& state, std::string_view kind, std::string_view name, const Work& a, const Work& b,
               const Work& prepare = {}) {
  // One unmeasured run of each, without `prepare`, keeps first-run costs out of the best times.
  a();
  b();
  double bestA = std::numeric_limits<double>::infinity();
  double bestB = bestA;
  for ([[maybe_unused]] auto round : state) {
    bestA = std::min(bestA, Time(a, prepare));
    bestB = std::min(bestB, Time(b, prepare));
  }
  // Best times of 2 ms and 20 ms give 10.
  state.counters["times"] = bestB / bestA;

  char figures[64];
  std::snprintf(figures, sizeof figures, "%.3f %.3f", bestA, bestB);
  Report(kind, name, figures);
}

}  // namespace

void CompareWithPeer(benchmark::State& state, std::string_view name, const Work& ours, const Work& peer) {
  TakeTurns(state, "ratio", name, ours, peer);
}

void MeasureGrowth(benchmark::State& state, std::string_view name, const Work& small, const Work& large,
                   const Work& prepare) {
  TakeTurns(state, "growth", name, small, large, prepare);
}

void CountAllocations(benchmark::State& state, std::string_view name, const Work& work) {
  work();
  work();
  int64_t most = 0;
  for ([[maybe_unused]] auto round : state) {
    const int64_t before = allocationCount;
    work();
    // Keeping the maximum lets a single allocating round show, where an average could hide it.
    most = std::max(most, allocationCount - before);
  }
  Report("allocations", name, std::to_string(most));
}

void PrintReport() { std::fputs(report.c_str(), stdout); }

}  // namespace dioramix::bench

[[gnu::noinline]] void* operator new(std::size_t size) {
  dioramix::bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
  // `malloc(0)` may return null, which would look like a failure, so at least one byte is
  // requested.
  if (void* block = std::malloc(std::max<std::size_t>(size, 1))) return block;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
