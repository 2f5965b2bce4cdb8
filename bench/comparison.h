#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace dioramix::bench {

using Work = std::function<void()>;

/// Runs our work and a peer's in turn and reports the best processor time of each as `ratio NAME OURS_MS PEER_MS`.
/// Taking turns and keeping the best makes the ratio hold on a busy machine.
void CompareWithPeer(benchmark::State& state, std::string_view name, const Work& ours, const Work& peer);

/// The same for one piece of work at two sizes, reported as `growth NAME SMALL_MS LARGE_MS`. `prepare`, if given, runs
/// untimed before every turn.
void MeasureGrowth(benchmark::State& state, std::string_view name, const Work& small, const Work& large,
                   const Work& prepare = {});

/// Reports how often a warmed-up run of `work` calls operator new, as `allocations NAME COUNT`.
void CountAllocations(benchmark::State& state, std::string_view name, const Work& work);

/// Prints the lines that the three functions above have gathered.
void PrintReport();

}  // namespace dioramix::bench

/// Registers `function(benchmark::State&)` under `name`, to run for `rounds` turns.
#define DIORAMIX_BENCHMARK(function, name, rounds) \
  BENCHMARK(function)->Name(name)->Iterations(rounds)->Unit(benchmark::kMillisecond)
