// The input is a glTF file, as text or binary. It is streamed into a scene that deforms, draws and picks it.

#include "mutator.h"
#include "sandbox.h"

using namespace dioramix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutFile("input.gltf", AsText(data, size));
  Play("mesh_viewer.klx", "@wait 0.5\n@mouse move 16 40\nResetCamera(1)\n@wait 1\n@wait 0.02");
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  if (AsText(data, size).starts_with("glTF")) return LLVMFuzzerMutate(data, size, maxSize);
  return MutateInput(data, size, maxSize, seed, MutateJson);
}
