#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dioramix {

/// The 128-bit id of an interface, class or service.
class Guid {
 public:
  constexpr Guid() = default;

  /// From the usual form without braces: "CBFC6620-98F2-11D3-869E-0050048D50A3".
  constexpr Guid(const char (&text)[37]) {
    for (const char c : std::string_view(text, 36)) {
      if (c == '-') continue;
      high_ = high_ << 4 | low_ >> 60;
      low_ = low_ << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
  }

  constexpr size_t Hash() const { return high_ ^ low_; }

  friend constexpr bool operator==(const Guid&, const Guid&) = default;

 private:
  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

}  // namespace dioramix

template <>
struct std::hash<dioramix::Guid> {
  size_t operator()(const dioramix::Guid& id) const noexcept { return id.Hash(); }
};
