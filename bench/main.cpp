#include <cstdlib>

#include "comparison.h"

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "0", 1);  // The peer rasterizer gets one thread, as ours does.

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dioramix::bench::PrintReport();
  return 0;
}
