#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace dioramix {

/// The text of a script as it arrives, from a file, a pipe or a terminal.
class ScriptSource : public std::streambuf {
 public:
  static constexpr std::string_view kStandardInput = "-";

  explicit ScriptSource(const std::string& path);
  ~ScriptSource() override;
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }

  /// In place of blocking, it calls `work` over and over until there is more to read. False from that ends the script.
  void SetWhileWaiting(std::function<bool()> work) { whileWaiting_ = std::move(work); }

 private:
  int_type underflow() override;

  int descriptor_ = -1;
  std::function<bool()> whileWaiting_;
  std::array<char, 16384> buffer_;
};

}  // namespace dioramix
