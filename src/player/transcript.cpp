/*
 * Writes records as single flushed lines. Escaping keeps a text with line breaks on one line, so a
 * reader can split the output at newlines.
 */
#include "player/transcript.h"

#include <algorithm>
#include <ostream>

namespace dioramix {

void Transcript::Result(std::string_view text) {
  output_ << "= ";
  WriteEscaped(text);
  output_ << std::endl;
}

void Transcript::Message(std::string_view name, std::string_view text) {
  output_ << "! ";
  WriteEscaped(name);
  output_ << ' ';
  WriteEscaped(text);
  output_ << std::endl;
}

void Transcript::Line(std::string_view text) {
  WriteEscaped(text);
  output_ << std::endl;
}

void Transcript::Problem(std::string_view subject, std::string_view text) {
  // For "a\r\nb" the passes see "a", then an empty line between the two breaks, which is not
  // printed, then "b".
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (!line.empty()) errors_ << "dioramix: " << subject << ": " << line << std::endl;
    // The minimum is for a last line that has no break after it.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
  }
}

bool Transcript::IsIntact() const { return output_.good(); }

void Transcript::WriteEscaped(std::string_view text) {
  for (const char c : text) {
    switch (c) {
      // Doubled so that a backslash before an "n" in the text differs from an escaped newline.
      case '\\': output_ << "\\\\"; break;
      case '\n': output_ << "\\n"; break;
      case '\r': output_ << "\\r"; break;
      default: output_ << c; break;
    }
  }
}

}  // namespace dioramix
