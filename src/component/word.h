#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace dioramix {

/// An argument of a message or command: a number or a pointer, as the message's kind says. The two are kept apart, so
/// a number can never be followed as a pointer.
class Word {
 public:
  constexpr Word() = default;
  constexpr Word(std::nullptr_t) {}
  template <class Integer>
  requires std::integral<Integer> || std::is_enum_v<Integer>
  constexpr Word(Integer number) : number_(static_cast<uint32_t>(number)) {}
  template <class T>
  constexpr Word(T* pointer) : pointer_(pointer) {}

  /// 0 for a pointer.
  constexpr uint32_t Number() const { return number_; }

  /// Null for a number. T must be the very type that the sender pointed at.
  template <class T>
  T* Pointer() const {
    return static_cast<T*>(const_cast<void*>(pointer_));
  }

  constexpr bool IsNull() const { return number_ == 0 && pointer_ == nullptr; }

 private:
  uint32_t number_ = 0;
  const void* pointer_ = nullptr;
};

}  // namespace dioramix
