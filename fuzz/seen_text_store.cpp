// Fuzz target: "Already.dat" bytes into a store; what loads must write out and load back the same.
#include <cstdint>
#include <cstdlib>

#include "core/seen_text_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::SeenTextStore store;
  if (!store.LoadImage({data, size})) return 0;
  std::vector<uint8_t> image;
  if (!store.BuildImage(image)) return 0;
  core::SeenTextStore again;
  if (!again.LoadImage(image)) std::abort();
  std::vector<uint8_t> second;
  if (!again.BuildImage(second) || second != image) std::abort();
  return 0;
}
