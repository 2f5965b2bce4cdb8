#pragma once

#include <memory>
#include <string>

namespace dioramix {

/// The user's real screen, keyboard, pointer and speakers as the platform's back end, for as long as this lives.
/// Connect before the first window is made, and let go after the last is destroyed.
class Desktop {
 public:
  /// Null, with a `reason`, if there is no display.
  static std::unique_ptr<Desktop> Connect(std::string& reason);

  ~Desktop();

 private:
  struct Backends;

  Desktop();

  std::unique_ptr<Backends> backends_;
};

}  // namespace dioramix
