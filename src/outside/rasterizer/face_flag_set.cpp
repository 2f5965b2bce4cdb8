#include "outside/rasterizer/face_flag_set.h"

#include <algorithm>
#include <bit>

namespace dioramix::raster {
namespace {

/// More than any mesh has; keeps a wild face base from claiming memory.
constexpr size_t kMaxFaces = size_t{1} << 28;
constexpr uint64_t kAllBits = ~uint64_t{0};

}  // namespace

void FaceFlagSet::Write(size_t first, size_t count, std::span<const uint64_t> facing) {
  if (first + count > kMaxFaces) return;
  // A word of flags may straddle two stored ones, so there is always one more.
  const size_t words = (first + count) / 64 + 2;
  if (words_.size() < words) words_.resize(words, kAllBits);

  const auto shift = static_cast<int>(first % 64);
  const uint64_t inFirstWord = kAllBits << shift;
  uint64_t* word = &words_[first / 64];
  for (size_t done = 0; done < count; done += 64, ++word) {
    const uint64_t changed = std::rotl(kAllBits >> (64 - std::min<size_t>(64, count - done)), shift);
    const uint64_t away = std::rotl(~facing[done / 64], shift);
    word[0] ^= (word[0] ^ away) & changed & inFirstWord;
    word[1] ^= (word[1] ^ away) & changed & ~inFirstWord;
  }
}

FaceFlags FaceFlagSet::View() const {
  static_assert(std::endian::native == std::endian::little);
  return {{reinterpret_cast<const uint8_t*>(words_.data()), words_.size() * sizeof(uint64_t)}};
}

}  // namespace dioramix::raster
