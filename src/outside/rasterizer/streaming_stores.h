#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Stores that go around this processor's cache, for what the caller readies and the bands read next. Written through
// the cache, each line would first be fetched back from the processors that last read it, and would push out of the
// cache what the caller reads again. What they write reaches other threads only after `FinishStreaming`.

namespace dioramix::raster {

/// Copies the values from `from` up to `end` to `to`, which is aligned to 8 bytes.
template <class T>
void StreamCopy(const T* from, const T* end, T* to) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
#if defined(__SSE2__)
  const auto* in = reinterpret_cast<const char*>(from);
  const auto* const stop = reinterpret_cast<const char*>(end);
  auto* out = reinterpret_cast<char*>(to);
  const auto copyWord = [&] {
    long long word;
    std::memcpy(&word, in, sizeof word);
    _mm_stream_si64(reinterpret_cast<long long*>(out), word);
    in += sizeof word;
    out += sizeof word;
  };
  if (in != stop && reinterpret_cast<uintptr_t>(out) % sizeof(__m128i) != 0) copyWord();
  for (; stop - in >= static_cast<ptrdiff_t>(sizeof(__m128i)); in += sizeof(__m128i), out += sizeof(__m128i)) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
  }
  if (in != stop) copyWord();
#else
  std::copy(from, end, to);
#endif
}

/// Writes `value`, of 4, 8 or 16 bytes, to `to`, which is aligned to its size.
template <class T>
void StreamStore(T* to, const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8 || sizeof(T) == 16));
#if defined(__SSE2__)
  if constexpr (sizeof(T) == 16) {
    __m128i lanes;
    std::memcpy(&lanes, &value, sizeof lanes);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), lanes);
  } else if constexpr (sizeof(T) == 4) {
    int word;
    std::memcpy(&word, &value, sizeof word);
    _mm_stream_si32(reinterpret_cast<int*>(to), word);
  } else {
    long long word;
    std::memcpy(&word, &value, sizeof word);
    _mm_stream_si64(reinterpret_cast<long long*>(to), word);
  }
#else
  *to = value;
#endif
}

/// Orders what the stores above wrote before anything that this thread writes after, such as the release of a task.
inline void FinishStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace dioramix::raster
