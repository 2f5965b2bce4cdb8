/*
 * Runs made-up signatures and feature bits through the processor classification, then asks about
 * the real processor.
 */
#include "foundation/cpu.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

TEST(Cpu, ClassifiesSignatures) {
  constexpr uint32_t kMmx = 1 << 23;
  const struct {
    CpuInfo cpu;
    bool mmxFamily6;
    int32_t cpuClass;
  } cases[] = {{{}, false, 0},         {{0x580, kMmx}, false, 1}, {{0x680, kMmx}, true, 3}, {{0x650, kMmx}, true, 1},
               {{0x630, 0}, false, 2}, {{0x730, kMmx}, true, 2},  {{0xF70, kMmx}, true, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.cpu.HasMMXFamily6(), c.mmxFamily6) << c.cpu.signature;
    EXPECT_EQ(c.cpu.Class(), c.cpuClass) << c.cpu.signature;
  }
#if defined(__x86_64__)
  // Each x86-64 processor has MMX, so only there is the answer known beforehand.
  EXPECT_TRUE(CpuHasMMX());
#endif
}

}  // namespace
}  // namespace dioramix
