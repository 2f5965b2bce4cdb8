#include "foundation/cpu.h"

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

}  // namespace dioramix
