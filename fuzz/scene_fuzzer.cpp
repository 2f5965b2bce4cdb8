// The input is a scene description. It is loaded, played, pointed at, dragged and thrown away.

#include "mutator.h"
#include "sandbox.h"

using namespace dioramix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::string_view kScript = R"(@wait 0.1
@mouse move 16 12
@mouse down 16 12 left
@mouse up 16 12 left
@wait 0.3
@key down 65
@key up 65
PostEvent(Go,0)
@mouse down 15 11 left
@mouse move 22 6
@wait 0.7
@mouse up 22 6 left
@wheel 8 8 120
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
