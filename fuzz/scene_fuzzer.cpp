// The input is a scene description. It is loaded, played, pointed at, dragged and thrown away.

#include "mutator.h"
#include "sandbox.h"

using namespace dioramix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::string_view kScript = R"(@wait 0.1
@mouse move 16 40
@mouse down 16 40 left
@mouse up 16 40 left
@wait 0.3
@key down 65
@key up 65
PostEvent(Go,0)
@mouse down 15 39 left
@mouse move 22 34
@wait 0.7
@mouse up 22 34 left
@wheel 8 36 120
@wait 3
@wait 0.02
@wait 0.02)";
  PutFile("scene.klx", AsText(data, size));
  Play("scene.klx", kScript);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  return MutateInput(data, size, maxSize, seed, MutateXml);
}
