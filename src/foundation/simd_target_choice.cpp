// What Highway's dispatch asks of its library, answered here: which instruction sets the processor and the system
// offer, the one target chosen for the process, and the abort of its checks in builds without NDEBUG. Loading the
// library would run its static initialiser, a timer calibration that costs every start some 5 ms in a virtual machine.

#include <hwy/base.h>
#include <hwy/targets.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "foundation/cpu.h"

namespace dioramix {
namespace {

// What each target needs: the extensions that its kernels are compiled with, and LZCNT and MOVBE, which Highway's
// library also asks of AVX2. Kernels are compiled for AVX3_DL only where a file asks for it, and none does.
constexpr Flags<CpuFeature> kSse4Needs{CpuFeature::Ssse3, CpuFeature::Sse41, CpuFeature::Sse42, CpuFeature::Pclmul,
                                       CpuFeature::Aes};
constexpr Flags<CpuFeature> kAvx2Needs =
    kSse4Needs | Flags<CpuFeature>{CpuFeature::Avx,  CpuFeature::Avx2, CpuFeature::Fma,   CpuFeature::F16c,
                                   CpuFeature::Bmi1, CpuFeature::Bmi2, CpuFeature::Lzcnt, CpuFeature::Movbe};
constexpr Flags<CpuFeature> kAvx3Needs = kAvx2Needs | Flags<CpuFeature>{CpuFeature::Avx512F, CpuFeature::Avx512Vl,
                                                                        CpuFeature::Avx512Dq, CpuFeature::Avx512Bw};

constexpr struct {
  int64_t target;
  Flags<CpuFeature> needs;
} kTargets[] = {
    {HWY_SSSE3, CpuFeature::Ssse3},
    {HWY_SSE4, kSse4Needs},
    {HWY_AVX2, kAvx2Needs},
    {HWY_AVX3, kAvx3Needs},
};

/// The portable targets run everywhere.
constexpr int64_t kPortableTargets = HWY_EMU128 | HWY_SCALAR;

int64_t DetectTargets() {
  int64_t targets = kPortableTargets;
  for (const auto& [target, needs] : kTargets) {
    if (GetCpuInfo().Has(needs)) targets |= target;
  }
  return targets;
}

/// 0 when the targets are the processor's own.
std::atomic<int64_t> targetsForTest{0};

}  // namespace
}  // namespace dioramix

namespace hwy {

int64_t SupportedTargets() {
  static const int64_t detected = dioramix::DetectTargets();
  const int64_t forced = dioramix::targetsForTest.load();
  return forced != 0 ? forced : detected;
}

void SetSupportedTargetsForTest(int64_t targets) {
  dioramix::targetsForTest.store(targets);
  // So that the next dispatch chooses again.
  GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget chosen;
  return chosen;
}

void Abort(const char* file, int line, const char* format, ...) {
  std::fprintf(stderr, "%s:%d: ", file, line);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace hwy
