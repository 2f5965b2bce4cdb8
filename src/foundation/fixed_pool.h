#pragma once

#include <cstddef>
#include <cstdint>

namespace dioramix {

/// Hands out storage of one size from blocks that are all freed with the pool. It constructs and destroys nothing.
class FixedPool {
 public:
  /// The size is rounded up to a multiple of a pointer's, which is also the alignment.
  FixedPool(size_t elementSize, int32_t blockCount);
  ~FixedPool();
  FixedPool(const FixedPool&) = delete;
  FixedPool& operator=(const FixedPool&) = delete;

  /// The element freed last, or else a new one; not cleared. Null when memory runs out.
  [[nodiscard]] void* Alloc();
  void Free(void* element);

  /// The elements in a block, at least 10. It takes effect after the next block.
  void SetBlockCount(int32_t count);
  size_t GetElementSize() const { return elementSize_; }
  int32_t GetFreeCount() const { return freeCount_; }

 private:
  /// The first word of a block, and of a free element.
  struct Link {
    Link* next;
  };

  bool AddBlock();

  size_t elementSize_;
  int32_t blockCount_ = 0;
  int32_t nextBlockCount_ = 0;
  Link* blocks_ = nullptr;
  Link* freeList_ = nullptr;
  int32_t freeCount_ = 0;
  std::byte* cursor_ = nullptr;  ///< The first of the newest block's `remaining_` untouched elements.
  int32_t remaining_ = 0;
};

}  // namespace dioramix
