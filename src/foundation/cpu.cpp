#include "foundation/cpu.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <thread>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace dioramix {
namespace {

#if defined(__x86_64__)

/// The words of CPUID that report the extensions: function 1 ECX, function 7 EBX, function 0x8000'0001 ECX.
enum CpuidWord { kBasic, kStructured, kExtended, kCpuidWords };

/// The parts of the register state, as bits of XCR0, that the system must save for an extension to be usable.
enum SavedState : uint64_t {
  kNoState = 0,
  kYmmState = 0b110,       // the SSE and AVX parts
  kZmmState = 0b11100110,  // also the opmask registers and both halves of ZMM
};

struct ExtensionBit {
  CpuFeature feature;
  CpuidWord word;
  uint32_t bit;
  SavedState state = kNoState;
};

constexpr ExtensionBit kExtensionBits[] = {
    {CpuFeature::Pclmul, kBasic, 1},
    {CpuFeature::Ssse3, kBasic, 9},
    {CpuFeature::Fma, kBasic, 12, kYmmState},
    {CpuFeature::Sse41, kBasic, 19},
    {CpuFeature::Sse42, kBasic, 20},
    {CpuFeature::Movbe, kBasic, 22},
    {CpuFeature::Aes, kBasic, 25},
    {CpuFeature::Avx, kBasic, 28, kYmmState},
    {CpuFeature::F16c, kBasic, 29, kYmmState},
    {CpuFeature::Bmi1, kStructured, 3},
    {CpuFeature::Avx2, kStructured, 5, kYmmState},
    {CpuFeature::Bmi2, kStructured, 8},
    {CpuFeature::Avx512F, kStructured, 16, kZmmState},
    {CpuFeature::Avx512Dq, kStructured, 17, kZmmState},
    {CpuFeature::Avx512Bw, kStructured, 30, kZmmState},
    {CpuFeature::Avx512Vl, kStructured, 31, kZmmState},
    {CpuFeature::Lzcnt, kExtended, 5},
};

/// Function 1 ECX: the system has enabled XGETBV, and says in XCR0 which register state it saves.
constexpr uint32_t kSystemSavesStateBit = 27;

uint64_t SavedRegisterState(uint32_t basic) {
  if ((basic >> kSystemSavesStateBit & 1) == 0) return 0;
  uint32_t low = 0, high = 0;
  asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}

Flags<CpuFeature> ProbeExtensions(uint32_t basic) {
  uint32_t words[kCpuidWords] = {basic};
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) words[kStructured] = ebx;
  if (__get_cpuid(0x8000'0001, &eax, &ebx, &ecx, &edx)) words[kExtended] = ecx;
  const uint64_t saved = SavedRegisterState(basic);

  Flags<CpuFeature> extensions;
  for (const ExtensionBit& e : kExtensionBits) {
    extensions.Set(e.feature, (words[e.word] >> e.bit & 1) != 0 && (saved & e.state) == e.state);
  }
  return extensions;
}

#endif

CpuInfo ProbeCpu() {
#if defined(__x86_64__)
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return {.signature = eax, .features = edx, .extensions = ProbeExtensions(ecx)};
  }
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

int64_t TimeKeptFromProcessor() {
  // The thread's scheduler statistics: nanoseconds on a processor, nanoseconds waiting for one, times it ran.
  struct Statistics {
    int descriptor = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    ~Statistics() {
      if (descriptor >= 0) close(descriptor);
    }
  };
  thread_local const Statistics statistics;
  // Three numbers of up to 20 digits, with the spaces and the line feed between them.
  constexpr size_t kMostStatisticsBytes = 3 * 21;
  char text[kMostStatisticsBytes];
  const ssize_t length = statistics.descriptor >= 0 ? pread(statistics.descriptor, text, sizeof text, 0) : -1;
  if (length <= 0) return 0;
  const char* const end = text + length;
  const char* waiting = std::find(static_cast<const char*>(text), end, ' ');
  int64_t kept = 0;
  if (waiting != end) std::from_chars(waiting + 1, end, kept);
  return kept;
}

}  // namespace dioramix
