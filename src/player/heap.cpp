#include "player/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace dioramix {

void PreferHugePages() {
#ifdef __GLIBC__
  constexpr int kMebibyte = 1 << 20;
  mallopt(M_TOP_PAD, 64 * kMebibyte);
  mallopt(M_MMAP_THRESHOLD, 32 * kMebibyte);

  char* const start = static_cast<char*>(sbrk(0));
  void* volatile growth = std::malloc(kMebibyte);  // More than is spare, so the heap grows by the whole pad.
  std::free(growth);
  madvise(start, static_cast<size_t>(static_cast<char*>(sbrk(0)) - start), MADV_HUGEPAGE);
#endif
}

}  // namespace dioramix
