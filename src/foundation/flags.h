#pragma once

#include <type_traits>

namespace dioramix {

/// A set of the bits that the enum `E` names.
///
///   enum class InstanceFlag : uint32_t { Billboard = 0x400, Collapsed = 0x800 };
///   Flags<InstanceFlag> flags{InstanceFlag::Billboard, InstanceFlag::Collapsed};
template <class E>
class Flags {
 public:
  using Bits = std::underlying_type_t<E>;

  constexpr Flags() = default;
  template <class... More>
  constexpr Flags(E first, More... more) : bits_((static_cast<Bits>(first) | ... | static_cast<Bits>(E{more}))) {}

  static constexpr Flags FromBits(Bits bits) { return static_cast<E>(bits); }
  constexpr Bits ToBits() const { return bits_; }

  /// Whether any of `flags` is set.
  constexpr bool Has(Flags flags) const { return (bits_ & flags.bits_) != 0; }
  constexpr bool HasAll(Flags flags) const { return (bits_ & flags.bits_) == flags.bits_; }
  constexpr bool IsEmpty() const { return bits_ == 0; }

  constexpr void Set(Flags flags, bool on = true) { bits_ = on ? bits_ | flags.bits_ : bits_ & ~flags.bits_; }
  constexpr void Clear(Flags flags) { Set(flags, false); }

  friend constexpr Flags operator|(Flags a, Flags b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr Flags operator&(Flags a, Flags b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(Flags a, Flags b) = default;

 private:
  Bits bits_ = 0;
};

}  // namespace dioramix
