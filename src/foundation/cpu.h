#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/flags.h"

namespace dioramix {

/// The bytes of a cache line on every processor that we run on. Data that threads write apart each keep to lines of
/// their own, so that one thread's writes do not take the line from the others.
inline constexpr size_t kCacheLineBytes = 64;

/// Extensions of the instruction set that vector kernels are compiled for. One that works on registers wider than 128
/// bits counts only where the system saves those registers when it switches threads; every 64-bit system saves the
/// 128-bit ones.
enum class CpuFeature : uint32_t {
  Ssse3 = 1 << 0,
  Sse41 = 1 << 1,
  Sse42 = 1 << 2,
  Pclmul = 1 << 3,
  Aes = 1 << 4,
  Avx = 1 << 5,
  Avx2 = 1 << 6,
  Fma = 1 << 7,
  F16c = 1 << 8,
  Bmi1 = 1 << 9,
  Bmi2 = 1 << 10,
  Lzcnt = 1 << 11,
  Movbe = 1 << 12,
  Avx512F = 1 << 13,
  Avx512Vl = 1 << 14,
  Avx512Dq = 1 << 15,
  Avx512Bw = 1 << 16,
};

/// What a processor says of itself in CPUID function 1, and the extensions that it and the system offer. All zeros for
/// one without that instruction.
struct CpuInfo {
  uint32_t signature = 0;
  uint32_t features = 0;
  Flags<CpuFeature> extensions;

  constexpr uint32_t Family() const { return signature >> 8 & 0xF; }
  constexpr uint32_t Model() const { return signature >> 4 & 0xF; }

  constexpr bool Has(Flags<CpuFeature> all) const { return extensions.HasAll(all); }
  constexpr bool HasMMX() const { return (features >> 23 & 1) != 0; }
  constexpr bool HasMMXFamily6() const { return HasMMX() && Family() >= 6; }

  /// 0 before family 5; 2 and 3 for a few models of families 6 and 7; else 1.
  constexpr int32_t Class() const {
    if (Family() == 6 && (Model() == 7 || Model() == 8)) return 3;
    if ((Family() == 6 || Family() == 7) && Model() == 3) return 2;
    return Family() >= 5 ? 1 : 0;
  }
  /// A `wanted` of 0 asks for any class but 0.
  constexpr bool IsClass(int32_t wanted) const { return wanted == 0 ? Class() > 0 : Class() == wanted; }
};

/// The processor that this runs on.
const CpuInfo& GetCpuInfo();

/// The processors that this process may run on, at least 1.
int32_t CountAllowedProcessors();

/// The nanoseconds that the calling thread has spent ready to run while the system gave the processors to other
/// threads, since it began; 0 throughout where the system does not tell.
int64_t TimeKeptFromProcessor();

inline bool CpuHasMMX() { return GetCpuInfo().HasMMX(); }
inline bool CpuHasMMXFamily6() { return GetCpuInfo().HasMMXFamily6(); }
inline bool CpuIsClass3() { return GetCpuInfo().IsClass(3); }

}  // namespace dioramix
