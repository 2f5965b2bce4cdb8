// The input is a player script: string commands and input for a scene that has some of everything.

#include "mutator.h"
#include "sandbox.h"

using namespace dioramix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Play("stage.klx", AsText(data, size));
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  return MutateInput(data, size, maxSize, seed, MutateScript);
}
