#include "foundation/fixed_pool.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace dioramix {

FixedPool::FixedPool(size_t elementSize, int32_t blockCount)
    : elementSize_((std::max<size_t>(elementSize, 1) + sizeof(Link) - 1) / sizeof(Link) * sizeof(Link)) {
  SetBlockCount(blockCount);
  nextBlockCount_ = blockCount_;
}

FixedPool::~FixedPool() {
  while (blocks_) std::free(std::exchange(blocks_, blocks_->next));
}

void* FixedPool::Alloc() {
  if (freeList_) {
    --freeCount_;
    return std::exchange(freeList_, freeList_->next);
  }
  if (remaining_ == 0 && !AddBlock()) return nullptr;
  --remaining_;
  return std::exchange(cursor_, cursor_ + elementSize_);
}

void FixedPool::Free(void* element) {
  if (!element) return;
  freeList_ = new (element) Link{freeList_};
  ++freeCount_;
}

void FixedPool::SetBlockCount(int32_t count) {
  constexpr int32_t kFewest = 10;
  blockCount_ = std::max(count, kFewest);
}

bool FixedPool::AddBlock() {
  void* block = std::malloc(sizeof(Link) + elementSize_ * nextBlockCount_);
  if (!block) return false;
  blocks_ = new (block) Link{blocks_};
  cursor_ = static_cast<std::byte*>(block) + sizeof(Link);
  remaining_ = std::exchange(nextBlockCount_, blockCount_);
  return true;
}

}  // namespace dioramix
