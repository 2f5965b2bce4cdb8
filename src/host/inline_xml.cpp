/*
 * Completes scene text from the inside out, first the body, then the root, then the declaration,
 * because each step puts its part in front of the result so far.
 */
#include "host/inline_xml.h"

namespace dioramix {
namespace {

/// A longer name, such as "KLRSceneParms", is not the root's.
bool HasRootElement(std::string_view text) {
  constexpr std::string_view kTag = "<KLRScene";
  for (size_t at; (at = text.find(kTag)) != std::string_view::npos;) {
    text.remove_prefix(at + kTag.size());
    // At the very end of the text substr is empty and matches nothing, so a cut-off tag does not
    // count.
    if (text.substr(0, 1).find_first_of(" \t\r\n/>") != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> WrapInlineXml(std::string_view text) {
  if (text.empty()) return std::nullopt;

  // For a text of nothing but parentheses, npos + 1 wraps to 0 and the body is empty.
  std::string document(text.substr(0, text.find_last_not_of("()") + 1));
  if (!HasRootElement(text)) document = R"(<KLRScene Version="3">)" + document + "</KLRScene>";
  if (text.find("<?xml version") == std::string_view::npos) document = R"(<?xml version="1.0"?>)" + document;
  return document;
}

}  // namespace dioramix
