#pragma once

#include <string>

namespace dioramix {

/// The user's real screen, keyboard, pointer and speakers as the platform's back end, for as long as this lives.
/// Connect before the first window is made, and let go after the last is destroyed.
class Desktop {
 public:
  virtual ~Desktop() = default;
};

}  // namespace dioramix

/// All that libdioramix-desktop.so exports. The caller owns the result; null, with a `reason`, if there is no display.
extern "C" [[gnu::visibility("default")]] dioramix::Desktop* DioramixConnectDesktop(std::string& reason);
