#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "loader/xml/xml_node.h"
#include "loader/xml/xml_writer.h"

namespace dioramix {

/// What the parser does with a piece of text that begins with a blank, a tab or a line break.
enum class XmlWhitespace { Keep, Drop };

/// Told where the parser met each element, and of a text that is no XML: for a check, which names what it finds by
/// line and column. Lines count from 1, columns from 1 in characters.
class XmlParseObserver {
 public:
  /// `tag` is the element's start tag as written, which begins at `line` and `column`; empty where the parser cannot
  /// show it.
  virtual void OnElement(const KLRXmlNode& element, uint32_t line, uint32_t column, std::string_view tag) = 0;
  /// The parse ends there.
  virtual void OnSyntaxError(std::string_view message, uint32_t line, uint32_t column) = 0;

 protected:
  ~XmlParseObserver() = default;
};

struct XmlParseOptions {
  XmlWhitespace whitespace = XmlWhitespace::Keep;
  /// Whether to drop the next piece of text that stands directly inside `parent`. May be null.
  bool (*dropsText)(const KLRXmlNode& parent) = nullptr;
  /// More are a parse error. A node can take 80 times the memory of its text, and that text may come compressed.
  int32_t maxNodes = 8'000'000;
  XmlParseObserver* observer = nullptr;
};

/// Hands a text to the parser piece by piece: each call answers the next piece, an empty one after the last, or nothing
/// when the text cannot be had.
using XmlTextReader = std::function<std::optional<std::string_view>()>;

/// The trees of any number of parsed texts, under one root.
class KLRXmlDocument {
 public:
  /// A text whose elements nest deeper is a parse error, so code may recurse over a tree.
  static constexpr int32_t kMaxDepth = 256;

  KLRXmlNode& GetRoot() { return root_; }
  const KLRXmlNode& GetRoot() const { return root_; }

  /// Appends a top node called `name` to the root and builds the tree of `text` under it.
  ///
  /// What lies between tags becomes text nodes, unexpanded and in the parser's own pieces: each line, line break,
  /// comment and entity reference is a node. External entities are never read. On a syntax error the user is shown a
  /// message box, the nodes built so far stay, and the answer is false.
  bool Parse(std::string_view text, std::string_view name, const XmlParseOptions& options = {});
  /// The same for a text that comes in pieces, so that a syntax error early in it is found before the rest is read.
  /// When `read` answers nothing, the nodes built so far stay and the answer is false, without a message box.
  bool Parse(const XmlTextReader& read, std::string_view name, const XmlParseOptions& options = {});

  void SetDeclaration(XmlDeclaration declaration) { declaration_ = declaration; }

  /// Appends the text of `node` to `out`. False when a tree format finds nothing below the node.
  bool SaveToBuffer(const KLRXmlNode& node, XmlFormat format, std::string& out) const;
  /// Replaces the file; an empty `path` makes a temporary one. False also when it cannot be written whole.
  bool SaveToFile(std::string_view path, const KLRXmlNode& node, XmlFormat format) const;

 private:
  KLRXmlNode root_{XmlNodeType::Container, "rootOfAllTrees"};
  XmlDeclaration declaration_ = XmlDeclaration::WithoutEncoding;
};

/// Shows "Parse Error: `message` at line `line`" in a message box titled "XML Error".
void ShowParseError(std::string_view message, uint64_t line);

}  // namespace dioramix
