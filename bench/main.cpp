#include <malloc.h>

#include <cstdlib>

#include "comparison.h"

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "0", 1);  // The peer rasterizer gets one thread, as ours does.

  // The allocator keeps freed memory, as the player has it do. Left alone, it would do so only once some earlier
  // benchmark had freed a large block, and until then the larger of two sizes would pay for fresh pages on every turn.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dioramix::bench::PrintReport();
  return 0;
}
