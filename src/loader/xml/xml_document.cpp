/*
 * Builds node trees from XML text with expat and writes them back through XmlWriter. TreeBuilder
 * keeps current_ on the innermost open element: a start tag adds a node and steps down to it, an
 * end tag steps up to the parent, and text is hung under it. Parse pulls pieces from a reader
 * until an empty one ends the text. A handler that must give up records a reason in refusal_ and
 * stops expat, and Parse then reports that reason.
 */
#include "loader/xml/xml_document.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "foundation/file.h"
#include "platform/message_box.h"

namespace dioramix {
namespace {

/// Runs the parser over one text and hangs what it finds under a top node.
class TreeBuilder {
 public:
  TreeBuilder(KLRXmlNode& top, const XmlParseOptions& options) : current_(&top), options_(options) {}

  bool Parse(const XmlTextReader& read) {
    // XML_ParserCreate answers null when it runs out of memory.
    if (!parser_) return false;
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(parser_.get(), Handler<&TreeBuilder::StartElement>, Handler<&TreeBuilder::EndElement>);
    // With only a default handler for text, and none for external entities, references stay as they are written.
    XML_SetDefaultHandler(parser_.get(), Handler<&TreeBuilder::AddText>);

    for (;;) {
      const std::optional<std::string_view> piece = read();
      // XML_Parse takes the length as an int. Leaving here shows no message box and tells the
      // observer nothing.
      if (!piece || piece->size() > std::numeric_limits<int>::max()) return false;
      // The empty piece is fed as well, because expat finds an unclosed element or a missing root
      // only when told that the text is over.
      if (!Feed(*piece, /*last=*/piece->empty())) break;
      if (piece->empty()) return true;
    }
    // The own reason comes first, as after XML_StopParser expat would merely say that parsing was
    // aborted.
    const char* message = refusal_ ? refusal_ : XML_ErrorString(XML_GetErrorCode(parser_.get()));
    if (options_.observer) options_.observer->OnSyntaxError(message, Narrow(Line()), Column());
    ShowParseError(message, Line());
    return false;
  }

 private:
  /// The parser copies what it is given, so a long text goes in portions. They are few, since a token that spans them
  /// is scanned anew with each, and they end with a line, where a piece of text ends anyway.
  bool Feed(std::string_view text, bool last) {
    constexpr size_t kMostPortions = 32;
    constexpr size_t kLeastPortionSize = 1 << 16;
    // A text of 64 MiB goes in portions of at least 2 MiB. For 1 MiB a 32nd would be 32 KiB, so
    // the minimum of 64 KiB applies.
    const size_t portionSize = std::max(text.size() / kMostPortions, kLeastPortionSize);
    do {
      const size_t lineEnd = text.find('\n', portionSize);
      // The portion runs on to the end of its line, and without a further line break it takes all
      // that is left.
      const std::string_view portion = lineEnd == std::string_view::npos ? text : text.substr(0, lineEnd + 1);
      text.remove_prefix(portion.size());
      // Expat accepts no more text after a final call, so only the last portion of the last piece
      // may be final.
      const bool final = last && text.empty();
      if (XML_Parse(parser_.get(), portion.data(), static_cast<int>(portion.size()), final) != XML_STATUS_OK) {
        return false;
      }
    } while (!text.empty());
    return true;
  }

  /// Calls the member `kMember` for the parser, through which no exception may pass.
  template <auto kMember, class... Args>
  static void Handler(void* userData, Args... args) {
    auto& builder = *static_cast<TreeBuilder*>(userData);
    // Expat may still call a handler after XML_StopParser, such as the end of an empty element.
    // Without this test, EndElement would step up from an element that StartElement had refused to
    // enter.
    if (builder.refusal_) return;
    try {
      (builder.*kMember)(args...);
    } catch (const std::bad_alloc&) {
      builder.Refuse(XML_ErrorString(XML_ERROR_NO_MEMORY));
    }
  }

  void StartElement(const char* name, const char** attributes) {
    // The element at level 257 gets no node, and current_ stays on its parent.
    if (++depth_ > KLRXmlDocument::kMaxDepth) return Refuse("elements nested too deeply");
    current_ = &AddNode(XmlNodeType::Element, name);
    current_->SetAttributes(attributes);
    if (options_.observer) options_.observer->OnElement(*current_, current_->GetLineNumber(), Column(), StartTag());
  }

  void EndElement(const char* /*name*/) {
    --depth_;
    current_ = current_->GetParent();
  }

  void AddText(const char* text, int length) {
    if (options_.dropsText && options_.dropsText(*current_)) return;
    const std::string_view piece(text, length);
    if (options_.whitespace == XmlWhitespace::Keep || !IsWhitespacePiece(piece)) AddNode(XmlNodeType::Text, piece);
  }

  KLRXmlNode& AddNode(XmlNodeType type, std::string_view name) {
    KLRXmlNode& node = KLRXmlNode::LinkTo(std::make_unique<KLRXmlNode>(type, name), *current_);
    node.SetLineNumber(Line());
    node.SetParsedFlag(true);
    // The node is linked before the count is checked, so the reference stays valid for
    // StartElement even when the limit is passed.
    if (++nodeCount_ > options_.maxNodes) Refuse("document too large");
    return node;
  }

  void Refuse(const char* reason) {
    refusal_ = reason;
    XML_StopParser(parser_.get(), /*resumable=*/XML_FALSE);
  }

  uint64_t Line() const { return XML_GetCurrentLineNumber(parser_.get()); }
  // Expat counts columns from 0.
  uint32_t Column() const { return Narrow(XML_GetCurrentColumnNumber(parser_.get()) + uint64_t{1}); }
  // Larger counts become UINT32_MAX and do not wrap around.
  static uint32_t Narrow(uint64_t count) { return static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX)); }

  /// The text of the event that the parser reports, where it still holds it.
  std::string_view StartTag() const {
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(parser_.get(), &offset, &size);
    const int count = XML_GetCurrentByteCount(parser_.get());
    // The context is null when expat keeps none, and the count is 0 for an event that comes from
    // inside an internal entity. The view points into expat's buffer, so it holds only during the
    // handler.
    if (!context || count <= 0 || offset + count > size) return {};
    return {context + offset, static_cast<size_t>(count)};
  }

  // The null encoding leaves the choice to the text's own declaration or byte order mark.
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser_{XML_ParserCreate(nullptr), XML_ParserFree};
  KLRXmlNode* current_;
  // Held by reference, so the options must outlive the builder.
  const XmlParseOptions& options_;
  int32_t nodeCount_ = 0;
  int32_t depth_ = 0;
  const char* refusal_ = nullptr;
};

}  // namespace

bool KLRXmlDocument::Parse(std::string_view text, std::string_view name, const XmlParseOptions& options) {
  std::optional<std::string_view> rest = text;
  // The first call answers the text and leaves an empty view behind, which every later call
  // answers as the end.
  return Parse([&] { return std::exchange(rest, std::string_view()); }, name, options);
}

bool KLRXmlDocument::Parse(const XmlTextReader& read, std::string_view name, const XmlParseOptions& options) {
  // Linked before the parse, so the top node is there even if the text fails at once.
  KLRXmlNode& top = KLRXmlNode::LinkTo(std::make_unique<KLRXmlNode>(XmlNodeType::Container, name), root_);
  return TreeBuilder(top, options).Parse(read);
}

bool KLRXmlDocument::SaveToBuffer(const KLRXmlNode& node, XmlFormat format, std::string& out) const {
  switch (format) {
    case XmlFormat::Flat: XmlWriter::WriteFlat(node, out); return true;
    case XmlFormat::FlatCompact: XmlWriter::WriteFlatCompact(node, out); return true;
    case XmlFormat::Pretty: return XmlWriter::WriteTree(node, {.declaration = declaration_, .pretty = true}, out);
    case XmlFormat::Fragment: return XmlWriter::WriteTree(node, {}, out);
    case XmlFormat::AttributesAsElements: return XmlWriter::WriteTree(node, {.attributesAsElements = true}, out);
    default: return XmlWriter::WriteTree(node, {.declaration = declaration_}, out);
  }
}

bool KLRXmlDocument::SaveToFile(std::string_view path, const KLRXmlNode& node, XmlFormat format) const {
  std::string text;
  // A fragment is indented in a file, though SaveToBuffer writes it plain.
  const bool produced = format == XmlFormat::Fragment ? XmlWriter::WriteTree(node, {.pretty = true}, text)
                                                      : SaveToBuffer(node, format, text);
  // The text is complete before the file is opened, so a node that yields none leaves an existing
  // file untouched.
  if (!produced) return false;

  FileWriter file = path.empty() ? FileWriter() : FileWriter(FilePath(path));
  return file.Open(FileWriter::Mode::CreateAlways) && file.Write(text) && file.Close();
}

void ShowParseError(std::string_view message, uint64_t line) {
  ShowMessageBox("XML Error", "Parse Error: " + std::string(message) + " at line " + std::to_string(line));
}

}  // namespace dioramix
