// The two functions of Highway's library that its dispatch calls, here and in the rasterizer, taken from the library
// when a kernel is first chosen, and the one that its checks call in debug and sanitizer builds. Linking the library
// would run its static initialiser, a timer calibration that costs every start some 5 ms in a virtual machine, also the
// many that never run a kernel. The kernels are still those that Highway chooses for the processor, from the one copy
// of the library in the process.

#include <hwy/base.h>
#include <hwy/targets.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/shared_library.h"

namespace dioramix {
namespace {

struct HighwayFunctions {
  SharedLibrary library{"libhwy.so.1"};
  // Found by the names that the compiler gives them.
  decltype(&hwy::GetChosenTarget) getChosenTarget = library.Find("_ZN3hwy15GetChosenTargetEv");
  decltype(&hwy::SupportedTargets) supportedTargets = library.Find("_ZN3hwy16SupportedTargetsEv");
};

const HighwayFunctions& Highway() {
  static const HighwayFunctions functions;
  return functions;
}

}  // namespace
}  // namespace dioramix

namespace hwy {

// Without the library, the dispatch picks the portable fallback of each kernel.

int64_t SupportedTargets() {
  const dioramix::HighwayFunctions& highway = dioramix::Highway();
  return highway.library.IsComplete() ? highway.supportedTargets() : 0;
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget portable;
  static ChosenTarget& chosen = [&]() -> ChosenTarget& {
    const dioramix::HighwayFunctions& highway = dioramix::Highway();
    return highway.library.IsComplete() ? highway.getChosenTarget() : portable;
  }();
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
