#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "loader/xml/xml_read_watch.h"

namespace dioramix {

enum class XmlNodeType : uint8_t {
  Container = 0,  ///< The root of a document, and the top node of each parsed text.
  Text = 1,       ///< A raw piece of what lies between tags: characters, a comment, an entity reference, ...
  Element = 2,
  EndTag = 3,  ///< Written as an end tag; the parser makes none.
};

struct KLRXmlAttribute {
  std::string_view name;
  std::string_view value;
};

/// A node of an XML tree. A node owns its children; one without a parent is owned through a `std::unique_ptr`.
///
/// Names and values are UTF-8 and followed by a zero byte. The views that a node hands out are valid until its name
/// or one of its attributes is next changed. Attribute names are compared exactly.
class KLRXmlNode {
 public:
  /// As a position among siblings: after the last.
  static constexpr int32_t kAppend = -1;

  explicit KLRXmlNode(XmlNodeType type = XmlNodeType::Container, std::string_view name = {});
  KLRXmlNode(const KLRXmlNode&) = delete;
  KLRXmlNode& operator=(const KLRXmlNode&) = delete;
  ~KLRXmlNode();

  // Walking the tree. Each answers null where there is no such node.

  KLRXmlNode* GetParent() const { return parent_; }
  KLRXmlNode* GetFirstChild() const { return firstChild_; }
  KLRXmlNode* GetLastChild() const { return firstChild_ ? firstChild_->previous_ : nullptr; }
  KLRXmlNode* GetPrevSibling() const { return parent_ && parent_->firstChild_ != this ? previous_ : nullptr; }
  KLRXmlNode* GetNextSibling() const { return next_; }
  /// Never null: a node without siblings is its own first and last.
  KLRXmlNode* GetFirstSibling() { return parent_ ? parent_->firstChild_ : this; }
  KLRXmlNode* GetLastSibling() { return parent_ ? parent_->GetLastChild() : this; }

  /// The first child, else the next sibling, else the next sibling of the nearest ancestor below `stop` that has
  /// one. `*depth` rises by one for a step down and falls by one for each step up.
  KLRXmlNode* NextInDocument(const KLRXmlNode* stop, int32_t* depth = nullptr) const;
  KLRXmlNode* PreviousInDocument() const;

  /// Both take linear time.
  uint32_t GetChildCount() const;
  uint32_t GetIndex() const;

  // Changing the tree.

  /// Makes `node` the child of `parent` at `position`; a position that does not exist appends.
  static KLRXmlNode& LinkTo(std::unique_ptr<KLRXmlNode> node, KLRXmlNode& parent, int32_t position = kAppend);
  /// A new child of `parent`, which the writer indents and puts on a line of its own.
  static KLRXmlNode& CreateNode(KLRXmlNode& parent, std::string_view name, XmlNodeType type,
                                int32_t position = kAppend);

  /// Takes the node and its subtree out of the tree; null for a node without a parent.
  [[nodiscard]] std::unique_ptr<KLRXmlNode> Detach();
  /// False, and the node lives on, when it has no parent.
  bool DetachAndDelete() { return Detach() != nullptr; }
  /// Makes the node the last child of `parent`. False when it has no parent yet, or `parent` lies in its subtree.
  bool MoveTo(KLRXmlNode& parent);
  /// False when the node is there already.
  bool MoveToFirst();
  bool MoveToLast();
  /// False unless both have the same parent.
  bool SwapWithSibling(KLRXmlNode& other);

  /// A deep copy that counts as made by the program: no line numbers, no parsed flags.
  std::unique_ptr<KLRXmlNode> Clone() const;
  /// A deep copy that keeps both.
  std::unique_ptr<KLRXmlNode> CloneAsParsed() const;

  // Type and name.

  XmlNodeType GetType() const { return static_cast<XmlNodeType>(type_); }
  bool IsElement() const { return GetType() == XmlNodeType::Element; }
  /// The name of an element; the text itself of a text node.
  std::string_view GetName() const { return {storage_.data(), nameLength_}; }
  void SetName(std::string_view name);
  /// Sets name and type, and with `pairs` the attributes too.
  void Init(std::string_view name, XmlNodeType type, const char* const* pairs = nullptr);

  // Attributes.

  /// The attributes in document order, for a range-based `for`.
  class Attributes;
  Attributes GetAttributes() const;

  /// The value of the first attribute of that name; nothing when there is none.
  [[gnu::always_inline]] std::optional<std::string_view> GetAttributeText(std::string_view name) const;
  /// Empty when the attribute is missing.
  [[gnu::always_inline]] std::string_view GetAttribute(std::string_view name) const {
    return GetAttributeText(name).value_or("");
  }
  /// The number that the value begins with, 0 if none; nothing when the attribute is missing or empty.
  std::optional<float> GetFloatAttribute(std::string_view name) const;
  std::optional<int32_t> GetIntAttribute(std::string_view name) const;

  uint32_t GetAttributeCount() const;
  /// Empty past the end.
  std::string_view GetAttributeName(uint32_t index) const;
  /// "ErrorStr" past the end, which the two numeric forms read as 0.
  std::string_view GetAttributeValue(uint32_t index) const;
  std::optional<float> GetFloatAttributeAt(uint32_t index) const;
  std::optional<int32_t> GetIntAttributeAt(uint32_t index) const;

  /// Replaces the value of the first attribute of that name, or appends a new attribute.
  void SetAttribute(std::string_view name, std::string_view value);
  void SetIntAttribute(std::string_view name, int32_t value);
  /// With up to five decimals.
  void SetFloatAttribute(std::string_view name, float value);
  /// Replaces all attributes by `pairs`: name, value, name, value, ..., null.
  void SetAttributes(const char* const* pairs);
  void ClearAttributes() { storage_.resize(nameLength_); }

  // What a check hears of; see XmlReadWatch. Looking an attribute up with GetAttributeText and the functions built on
  // it counts as taking it already.

  /// Tells that a reader took the element for what it is, though perhaps none of its attributes.
  void MarkRead() const {
    if (XmlReadWatch::Active()) [[unlikely]]
      TellRead();
  }
  /// Tells that a reader that walks the attributes took this one.
  void MarkTaken(KLRXmlAttribute attribute) const {
    if (XmlReadWatch::Active()) [[unlikely]]
      TellTaken(attribute);
  }

  // Origin and layout.

  /// Counts from 1; 0 for a node made by the program.
  uint32_t GetLineNumber() const { return lineNumber_; }
  void SetLineNumber(uint64_t line) { lineNumber_ = line < kLastLine ? static_cast<uint32_t>(line) : kLastLine; }
  /// Whether the parser made the node. The writer brackets runs of other nodes with comments.
  bool GetParsedFlag() const { return parsed_; }
  void SetParsedFlag(bool on) { parsed_ = on; }
  /// Whether the writer indents the node in every format.
  bool GetIndentFlag() const { return indent_; }
  void SetIndentFlag(bool on) { indent_ = on; }
  /// Whether the writer ends the line after the node in every format.
  bool GetNewlineFlag() const { return newline_; }
  void SetNewlineFlag(bool on) { newline_ = on; }

 private:
  static constexpr int kLineBits = 27;

  // Out of line, so that the lookups that every reader makes stay small enough to be inlined where they are made.
  [[gnu::cold, gnu::noinline]] void TellRead() const;
  [[gnu::cold, gnu::noinline]] void TellTaken(KLRXmlAttribute attribute) const;
  static constexpr uint32_t kLastLine = (1u << kLineBits) - 1;

  /// What precedes an attribute's name and value in `storage_`.
  struct RecordHeader {
    uint32_t nameLength;
    uint32_t valueLength;

    size_t RecordSize() const { return sizeof(RecordHeader) + nameLength + 1 + valueLength + 1; }
  };

  static void AppendRecord(std::string& storage, std::string_view name, std::string_view value);
  std::optional<KLRXmlAttribute> AttributeAt(uint32_t index) const;
  /// Links the node into `parent` before `successor`, or last for null.
  void Insert(KLRXmlNode& parent, KLRXmlNode* successor);
  void Remove();
  void MoveBefore(KLRXmlNode* successor);

  // A large scene has a million nodes, so a node is 72 bytes and at most one further block.
  KLRXmlNode* parent_ = nullptr;
  KLRXmlNode* firstChild_ = nullptr;
  KLRXmlNode* previous_ = nullptr;  ///< Of a first child: the last child.
  KLRXmlNode* next_ = nullptr;
  /// The name; then, if there are attributes, a zero byte and for each a header, its name and its value.
  std::string storage_;
  uint32_t nameLength_ = 0;
  uint32_t lineNumber_ : kLineBits = 0;
  uint32_t type_ : 2 = 0;
  uint32_t parsed_ : 1 = false;
  uint32_t indent_ : 1 = false;
  uint32_t newline_ : 1 = false;
};

class KLRXmlNode::Attributes {
 public:
  class Iterator {
   public:
    explicit Iterator(const char* record) : record_(record) {}

    KLRXmlAttribute operator*() const {
      const RecordHeader header = Header();
      const char* name = record_ + sizeof header;
      return {{name, header.nameLength}, {name + header.nameLength + 1, header.valueLength}};
    }
    Iterator& operator++() {
      record_ += Header().RecordSize();
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    RecordHeader Header() const {
      RecordHeader header;
      std::memcpy(&header, record_, sizeof header);
      return header;
    }

    const char* record_;
  };

  explicit Attributes(std::string_view records) : records_(records) {}

  Iterator begin() const { return Iterator(records_.data()); }
  Iterator end() const { return Iterator(records_.data() + records_.size()); }
  bool IsEmpty() const { return records_.empty(); }

 private:
  std::string_view records_;
};

inline KLRXmlNode::Attributes KLRXmlNode::GetAttributes() const {
  if (storage_.size() == nameLength_) return Attributes({});
  return Attributes({storage_.data() + nameLength_ + 1, storage_.size() - nameLength_ - 1});
}

// Inline, since readers ask each element for dozens of names and their lengths are known where they ask.
inline std::optional<std::string_view> KLRXmlNode::GetAttributeText(std::string_view name) const {
  for (const KLRXmlAttribute attribute : GetAttributes()) {
    if (attribute.name != name) continue;
    MarkTaken(attribute);
    return attribute.value;
  }
  return std::nullopt;
}

}  // namespace dioramix
