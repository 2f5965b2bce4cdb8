#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shared_library.h"

namespace dioramix {
namespace {

/// The extensions that the system names for the first processor.
std::set<std::string> ReportedExtensions() {
  std::ifstream processors("/proc/cpuinfo");
  for (std::string line; std::getline(processors, line);) {
    if (line.starts_with("flags")) {
      std::istringstream names(line.substr(line.find(':') + 1));
      return {std::istream_iterator<std::string>(names), {}};
    }
  }
  return {};
}

TEST(SimdTargetChoice, AnswersATargetExactlyWhenTheSystemReportsAllThatItNeeds) {
  const std::vector<std::string> sse4 = {"ssse3", "sse4_1", "sse4_2", "pclmulqdq", "aes"};
  std::vector<std::string> avx2 = sse4;
  avx2.insert(avx2.end(), {"avx", "avx2", "fma", "f16c", "bmi1", "bmi2", "abm", "movbe"});
  std::vector<std::string> avx3 = avx2;
  avx3.insert(avx3.end(), {"avx512f", "avx512vl", "avx512dq", "avx512bw"});
  const struct {
    int64_t target;
    std::vector<std::string> needs;
  } cases[] = {{HWY_SSSE3, {"ssse3"}}, {HWY_SSE4, sse4}, {HWY_AVX2, avx2}, {HWY_AVX3, avx3}};

  const std::set<std::string> reported = ReportedExtensions();
  const int64_t targets = hwy::SupportedTargets();
  EXPECT_EQ(targets & (HWY_EMU128 | HWY_SCALAR), HWY_EMU128 | HWY_SCALAR);
  for (const auto& c : cases) {
    const bool offered = std::ranges::all_of(c.needs, [&](const std::string& name) { return reported.contains(name); });
    EXPECT_EQ((targets & c.target) != 0, offered) << hwy::TargetName(c.target);
  }
}

TEST(SimdTargetChoice, AnswersAsHighwaysLibraryDoes) {
  SharedLibrary highway("libhwy.so.1");
  // The library's own definition, which this program's hides from a call by name.
  int64_t (*const theirs)() = highway.Find("_ZN3hwy16SupportedTargetsEv");
  ASSERT_TRUE(highway.IsComplete());
  // Kernels are compiled for AVX3_DL only where a file asks for it, and none does, so it is never answered.
  EXPECT_EQ(hwy::SupportedTargets(), theirs() & ~HWY_AVX3_DL);
  // The library chose a target in this program's place.
  hwy::GetChosenTarget().DeInit();
}

TEST(SimdTargetChoice, TestsMayForceTargetsUntilTheyAskForNone) {
  const int64_t detected = hwy::SupportedTargets();
  hwy::GetChosenTarget().Update(detected);
  hwy::SetSupportedTargetsForTest(HWY_EMU128);
  EXPECT_EQ(hwy::SupportedTargets(), HWY_EMU128);
  EXPECT_FALSE(hwy::GetChosenTarget().IsInitialized());
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(hwy::SupportedTargets(), detected);
}

}  // namespace
}  // namespace dioramix
