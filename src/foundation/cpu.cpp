#include "foundation/cpu.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace dioramix {
namespace {

CpuInfo ProbeCpu() {
#if defined(__x86_64__)
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return {.signature = eax, .features = edx};
#endif
  return {};
}

}  // namespace

const CpuInfo& GetCpuInfo() {
  static const CpuInfo info = ProbeCpu();
  return info;
}

int32_t CountAllowedProcessors() {
  cpu_set_t allowed;
  const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? CPU_COUNT(&allowed)
                             : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(processors, 1);
}

}  // namespace dioramix
