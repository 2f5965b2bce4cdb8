#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "loader/xml/xml_node.h"

namespace dioramix {

/// How a document is saved. Any other number means `Plain`.
enum class XmlFormat : uint32_t {
  Plain = 0,                 ///< With a declaration; parsed text keeps its layout.
  Flat = 1,                  ///< Not XML: one indented line for each node.
  FlatCompact = 2,           ///< The same without whitespace nodes.
  Pretty = 3,                ///< With a declaration, indented afresh.
  Fragment = 4,              ///< Without a declaration; indented afresh in a file, as parsed in a buffer.
  AttributesAsElements = 5,  ///< Without a declaration; each attribute becomes a child element.
};

enum class XmlDeclaration : uint32_t { WithoutEncoding = 0, UsAscii = 1, Utf8 = 2 };

struct XmlTreeStyle {
  std::optional<XmlDeclaration> declaration{};  ///< Written unless the tree begins with one of its own.
  bool pretty = false;                          ///< Whitespace nodes give way to one tab for each level.
  bool attributesAsElements = false;
};

/// Each writer appends to `out` and ends lines with CR LF.
namespace XmlWriter {

/// The nodes below `node`; false when there are none. Attribute values are escaped, text nodes written as stored.
/// Comments mark where nodes that the program added stand among parsed ones.
bool WriteTree(const KLRXmlNode& node, const XmlTreeStyle& style, std::string& out);

/// A line of name and attributes for `node` and for each node below it.
void WriteFlat(const KLRXmlNode& node, std::string& out);
void WriteFlatCompact(const KLRXmlNode& node, std::string& out);

/// The text of the parameter of a given name; nothing when there is no such parameter.
using ParameterLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The elements below `element`, without any text; false when it has no children. An attribute value that begins with
/// a letter or "_" and names one of the `parameters` is replaced by that parameter's text. Values are escaped.
bool WriteSubtree(const KLRXmlNode& element, std::string& out, const ParameterLookup& parameters = {});

}  // namespace XmlWriter

/// Whether a piece of text counts as whitespace: it is empty or *begins* with a blank, a tab or a line break.
constexpr bool IsWhitespacePiece(std::string_view text) {
  return text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n';
}

}  // namespace dioramix
