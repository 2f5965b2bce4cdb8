/*
 * Turns a node tree into text appended to the caller's string: as styled XML, as flat lines that
 * are not XML, or as bare elements with parameters filled in. TreeWriter and WriteSubtree recurse
 * through the children, so stack use grows with the depth of the tree; the flat forms walk it in a
 * loop. In both XML forms an element's start tag stays open just when it has children, and the end
 * tag follows once they are written. The two sides must keep to that same test, or tags no longer
 * pair up.
 */
#include "loader/xml/xml_writer.h"

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kBeginAdded = "<!-- BEGIN This Section added by Dioramix -->\r\n";
constexpr std::string_view kEndAdded = "<!-- END This Section added by Dioramix -->\r\n";

// The comma fold appends the pieces from left to right, straight into `out` without a temporary
// string.
template <class... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
}

/// Tabs and line breaks too, since a parser reads those in an attribute as blanks.
std::string Escaped(std::string_view value) {
  // Each character of the value is looked at once, so the ampersands added here are not escaped
  // again. A stored "&lt;" comes out as "&amp;lt;" and so reads back as the same four characters.
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Writes `value` as it is: callers that produce XML must pass it through Escaped first. The blanks
// on both sides leave two between neighbours, as in <a x="1"  y="2" />.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  Append(out, " ", name, "=\"", value, "\" ");
}

std::string_view DeclarationText(XmlDeclaration declaration) {
  switch (declaration) {
    case XmlDeclaration::UsAscii: return R"(<?xml version="1.0" encoding="us-ascii"?>)";
    case XmlDeclaration::Utf8: return R"(<?xml version="1.0" encoding="UTF-8"?>)";
    // Also serves WithoutEncoding and any number outside the enumeration.
    default: return R"(<?xml version="1.0"?>)";
  }
}

bool IsDeclaration(std::string_view text) {
  return text.starts_with("<?xml ") || text.find(R"(<?xml version="1.0")") != std::string_view::npos;
}

// Keeps references to the style and the output, so both must outlive it.
class TreeWriter {
 public:
  TreeWriter(const XmlTreeStyle& style, std::string& out) : style_(style), out_(out) {}

  void WriteChildren(const KLRXmlNode& parent, size_t depth) {
    for (const KLRXmlNode* node = parent.GetFirstChild(); node; node = node->GetNextSibling()) {
      // In pretty style the stored whitespace is dropped, because Indent and EndLine make the
      // layout anew; keeping it would double the breaks.
      if (!style_.pretty || !IsWhitespacePiece(node->GetName())) WriteNode(*node, depth);
      if (node->GetFirstChild()) {
        WriteChildren(*node, depth + 1);
        WriteEndTag(*node, depth);
      }
    }
  }

 private:
  void WriteNode(const KLRXmlNode& node, size_t depth) {
    // The marker goes before the indentation because it ends with a line break of its own; the
    // tabs then stand directly before the node.
    MarkBorder(node, node.GetPrevSibling(), kBeginAdded);
    Indent(node, depth);
    switch (node.GetType()) {
      case XmlNodeType::Element: WriteStartTag(node); break;
      case XmlNodeType::EndTag: Append(out_, "</", node.GetName(), ">"); break;
      default: Append(out_, node.GetName());
    }
    EndLine(node);

    if (!node.IsElement()) {
      MarkBorder(node, node.GetNextSibling(), kEndAdded);
    } else if (!node.GetFirstChild()) {
      // An element with children is not finished yet; WriteEndTag marks its end after the end tag.
      MarkEndOfElement(node);
      // EndLine has already ended the line in pretty style, so a childless element without the
      // newline flag is followed by an empty line.
      if (style_.pretty && !node.GetNewlineFlag()) Append(out_, kLineBreak);
    }
  }

  void WriteStartTag(const KLRXmlNode& element) {
    Append(out_, "<", element.GetName());
    // An element x with the attribute a="1" becomes <x><a>1</a></x>. One without attributes takes
    // the other branch and can still close itself with "/>".
    if (style_.attributesAsElements && !element.GetAttributes().IsEmpty()) {
      Append(out_, ">");
      for (const auto [name, value] : element.GetAttributes()) {
        Append(out_, "<", name, ">", Escaped(value), "</", name, ">");
      }
      // With children the element stays open here, and WriteEndTag closes it after them.
      if (!element.GetFirstChild()) Append(out_, "</", element.GetName(), ">");
    } else {
      for (const auto [name, value] : element.GetAttributes()) AppendAttribute(out_, name, Escaped(value));
      Append(out_, element.GetFirstChild() ? ">" : "/>");
    }
  }

  void WriteEndTag(const KLRXmlNode& element, size_t depth) {
    Indent(element, depth);
    Append(out_, "</", element.GetName(), ">");
    EndLine(element);
    MarkEndOfElement(element);
  }

  void Indent(const KLRXmlNode& node, size_t depth) {
    if (style_.pretty || node.GetIndentFlag()) out_.append(depth, '\t');
  }

  void EndLine(const KLRXmlNode& node) {
    if (style_.pretty || node.GetNewlineFlag()) Append(out_, kLineBreak);
  }

  /// Writes `marker` where an added node meets a parsed neighbour.
  void MarkBorder(const KLRXmlNode& node, const KLRXmlNode* neighbor, std::string_view marker) {
    // Comparing neighbours brackets a whole run at once: with parsed A and D around added B and C,
    // the begin marker precedes B, the end marker follows C, and nothing comes between B and C.
    if (!node.GetParsedFlag() && neighbor && neighbor->GetParsedFlag()) Append(out_, marker);
  }

  void MarkEndOfElement(const KLRXmlNode& element) {
    // A last child has no next sibling, so its parent stands in: an added element at the end of a
    // parsed one still gets its end marker.
    MarkBorder(element, element.GetNextSibling() ? element.GetNextSibling() : element.GetParent(), kEndAdded);
  }

  const XmlTreeStyle& style_;
  std::string& out_;
};

void WriteFlatNode(const KLRXmlNode& node, std::string& out) {
  Append(out, node.GetName());
  // Values go out unescaped, as this format is not XML.
  for (const auto [name, value] : node.GetAttributes()) AppendAttribute(out, name, value);
}

void WriteFlatDescendants(const KLRXmlNode& top, bool skipWhitespace, std::string& out) {
  int32_t depth = 0;
  for (const KLRXmlNode* node = top.GetFirstChild(); node; node = node->NextInDocument(&top, &depth)) {
    // Skips the node alone; the walk still goes down into its children. `depth` follows the walk,
    // not the lines written, and is 0 for the children of `top`.
    if (skipWhitespace && IsWhitespacePiece(node->GetName())) continue;
    out.append(depth, '\t');
    WriteFlatNode(*node, out);
    Append(out, kLineBreak);
  }
}

std::optional<std::string> ParameterNamed(std::string_view value, const XmlWriter::ParameterLookup& parameters) {
  // An empty std::function throws when called, so a missing lookup is ruled out first.
  if (!parameters || value.empty()) return std::nullopt;
  const char first = value.front();
  // Values such as "12" or "#fff" cannot be names and never reach the lookup.
  const bool isName = IsLetter(first) || first == '_';
  return isName ? parameters(value) : std::nullopt;
}

void WriteSubstitutedStartTag(const KLRXmlNode& element, const XmlWriter::ParameterLookup& parameters,
                              std::string& out) {
  Append(out, "<", element.GetName());
  for (const auto [name, value] : element.GetAttributes()) {
    const std::optional<std::string> parameter = ParameterNamed(value, parameters);
    // The parameter's text is escaped like any other value and not looked up again. `parameter`
    // has to be a local, since Escaped reads it through a view.
    AppendAttribute(out, name, Escaped(parameter ? *parameter : value));
  }
  Append(out, element.GetFirstChild() ? ">" : "/>");
}

}  // namespace

bool XmlWriter::WriteTree(const KLRXmlNode& node, const XmlTreeStyle& style, std::string& out) {
  // Returns before anything is appended, so on false `out` is as it was, without even a
  // declaration.
  if (!node.GetFirstChild()) return false;
  if (style.declaration && !IsDeclaration(node.GetFirstChild()->GetName())) {
    Append(out, DeclarationText(*style.declaration), kLineBreak);
  }
  TreeWriter(style, out).WriteChildren(node, 0);
  return true;
}

void XmlWriter::WriteFlat(const KLRXmlNode& node, std::string& out) {
  WriteFlatNode(node, out);
  Append(out, kLineBreak);
  WriteFlatDescendants(node, /*skipWhitespace=*/false, out);
}

void XmlWriter::WriteFlatCompact(const KLRXmlNode& node, std::string& out) {
  // Must be taken before WriteFlatNode appends, since it asks about the last character that `out`
  // held on entry.
  const bool followsWhitespace = !out.empty() && IsWhitespacePiece({&out.back(), 1});
  WriteFlatNode(node, out);
  if (!followsWhitespace) Append(out, kLineBreak);
  WriteFlatDescendants(node, /*skipWhitespace=*/true, out);
}

bool XmlWriter::WriteSubtree(const KLRXmlNode& element, std::string& out, const ParameterLookup& parameters) {
  for (const KLRXmlNode* node = element.GetFirstChild(); node; node = node->GetNextSibling()) {
    if (!IsWhitespacePiece(node->GetName())) {
      if (node->IsElement()) WriteSubstitutedStartTag(*node, parameters, out);
      if (node->GetType() == XmlNodeType::EndTag) Append(out, "</", node->GetName(), ">");
    }
    // The result is true exactly when the node has children, which is when its start tag ended in
    // ">". An element that holds just text thus becomes <a></a>, its text left out.
    if (WriteSubtree(*node, out, parameters)) Append(out, "</", node->GetName(), ">");
  }
  return element.GetFirstChild() != nullptr;
}

}  // namespace dioramix
