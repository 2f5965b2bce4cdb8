#include "host/inline_xml.h"

namespace dioramix {

std::optional<std::string> WrapInlineXml(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lacks = [text](std::string_view part) { return text.find(part) == std::string_view::npos; };

  std::string document(text.substr(0, text.find_last_not_of("()") + 1));
  if (lacks("<KLRScene")) document = R"(<KLRScene Version="3">)" + document + "</KLRScene>";
  if (lacks("<?xml version")) document = R"(<?xml version="1.0"?>)" + document;
  return document;
}

}  // namespace dioramix
