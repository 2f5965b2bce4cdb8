#pragma once

#include <iosfwd>
#include <string_view>

namespace dioramix {

/// What the player says: lines for other programs on one stream, and problems for people on the other. Each line is
/// flushed as it is written.
class Transcript {
 public:
  Transcript(std::ostream& output, std::ostream& errors) : output_(output), errors_(errors) {}

  /// "= RESULT"
  void Result(std::string_view text);

  /// "! NAME TEXT"
  void Message(std::string_view name, std::string_view text);

  /// A line of its own, escaped like a message.
  void Line(std::string_view text);

  /// "dioramix: SUBJECT: LINE", for each line of `text`.
  void Problem(std::string_view subject, std::string_view text);

  /// False once the output could not be written.
  bool IsIntact() const;

 private:
  void WriteEscaped(std::string_view text);

  std::ostream& output_;
  std::ostream& errors_;
};

}  // namespace dioramix
