/*
 * Keeps the XML tree and the attributes of its nodes. A parent owns its children, which form a
 * list through next_ that ends in null, while previous_ runs in a ring: that of the first child
 * names the last, so appending needs no walk. Insert and Remove are the primitives that keep these
 * links, and the moving methods are built on them. The name and all attributes lie in the one
 * string storage_, so changing an attribute rebuilds it and ends earlier views of the node's
 * texts.
 */
#include "loader/xml/xml_node.h"

#include <utility>

#include "foundation/numeric.h"
#include "foundation/string.h"
#include "loader/xml/xml_number.h"

namespace dioramix {
namespace {

std::optional<float> FloatOf(std::string_view value) {
  // Empty text counts as no value, so a caller cannot tell an empty attribute from a missing one.
  return value.empty() ? std::nullopt : std::optional(LeadingFloat(value));
}

std::optional<int32_t> IntOf(std::string_view value) {
  return value.empty() ? std::nullopt : std::optional(LeadingInt(value));
}

}  // namespace

void KLRXmlNode::TellRead() const {
  if (XmlReadWatch* watch = XmlReadWatch::Active()) watch->OnRead(*this);
}

void KLRXmlNode::TellTaken(KLRXmlAttribute attribute) const {
  if (XmlReadWatch* watch = XmlReadWatch::Active()) watch->OnTaken(*this, attribute);
}

KLRXmlNode::KLRXmlNode(XmlNodeType type, std::string_view name)
    : storage_(name), nameLength_(static_cast<uint32_t>(name.size())), type_(static_cast<uint32_t>(type)) {}

// Deletes the children but does not unlink the node from its own parent, so a linked node has to
// be detached before it is destroyed.
KLRXmlNode::~KLRXmlNode() {
  while (firstChild_) delete std::exchange(firstChild_, firstChild_->next_);
}

// Goes in document order: first child, then next sibling, then the next sibling of the nearest
// ancestor that has one. From a last leaf at depth 2 whose parent has a next sibling, it answers
// that sibling and leaves the depth at 1.
KLRXmlNode* KLRXmlNode::NextInDocument(const KLRXmlNode* stop, int32_t* depth) const {
  if (firstChild_) {
    if (depth) ++*depth;
    return firstChild_;
  }
  if (next_) return next_;
  for (const KLRXmlNode* ancestor = parent_; ancestor && ancestor != stop; ancestor = ancestor->parent_) {
    if (depth) --*depth;
    if (ancestor->next_) return ancestor->next_;
  }
  return nullptr;
}

KLRXmlNode* KLRXmlNode::PreviousInDocument() const {
  KLRXmlNode* node = GetPrevSibling();
  // Before a first child comes its parent; otherwise it is the last and deepest node under the
  // previous sibling.
  if (!node) return parent_;
  while (node->firstChild_) node = node->GetLastChild();
  return node;
}

// Walks the whole list of siblings, so a loop should not call it for each child.
uint32_t KLRXmlNode::GetChildCount() const { return firstChild_ ? GetLastChild()->GetIndex() + 1 : 0; }

uint32_t KLRXmlNode::GetIndex() const {
  uint32_t index = 0;
  for (const KLRXmlNode* node = GetPrevSibling(); node; node = node->GetPrevSibling()) ++index;
  return index;
}

// The node must be unlinked, and a null successor appends. To append C to A and B, the previous_
// of A changes from B to C, C takes B as its own, and the next_ of B becomes C.
void KLRXmlNode::Insert(KLRXmlNode& parent, KLRXmlNode* successor) {
  parent_ = &parent;
  next_ = successor;
  if (!parent.firstChild_) {
    // An only child is its own predecessor, which closes the ring.
    parent.firstChild_ = previous_ = this;
    return;
  }
  previous_ = std::exchange((successor ? successor : parent.firstChild_)->previous_, this);
  (successor == parent.firstChild_ ? parent.firstChild_ : previous_->next_) = this;
}

// Needs a parent. When the last child goes, the first one's previous_ is set to the new last. The
// node keeps its children, and nobody owns it until it is inserted again or wrapped.
void KLRXmlNode::Remove() {
  (next_ ? next_ : parent_->firstChild_)->previous_ = previous_;
  (parent_->firstChild_ == this ? parent_->firstChild_ : previous_->next_) = next_;
  parent_ = previous_ = next_ = nullptr;
}

void KLRXmlNode::MoveBefore(KLRXmlNode* successor) {
  // Fetched first, because Remove clears parent_. The successor must be another child of the same
  // parent, or null for the end.
  KLRXmlNode& parent = *parent_;
  Remove();
  Insert(parent, successor);
}

KLRXmlNode& KLRXmlNode::LinkTo(std::unique_ptr<KLRXmlNode> node, KLRXmlNode& parent, int32_t position) {
  KLRXmlNode* successor = position < 0 ? nullptr : parent.firstChild_;
  // With three children, position 0 puts the node first, while 5 runs off the list and appends it,
  // as a negative position does.
  for (; successor && position > 0; --position) successor = successor->next_;
  node->Insert(parent, successor);
  // From here on the parent owns the node.
  return *node.release();
}

KLRXmlNode& KLRXmlNode::CreateNode(KLRXmlNode& parent, std::string_view name, XmlNodeType type, int32_t position) {
  KLRXmlNode& node = LinkTo(std::make_unique<KLRXmlNode>(type, name), parent, position);
  node.indent_ = true;
  node.newline_ = true;
  return node;
}

std::unique_ptr<KLRXmlNode> KLRXmlNode::Detach() {
  // A node without a parent is not owned by a tree, so there is nothing to hand over.
  if (!parent_) return nullptr;
  Remove();
  return std::unique_ptr<KLRXmlNode>(this);
}

bool KLRXmlNode::MoveTo(KLRXmlNode& parent) {
  if (!parent_) return false;
  // The search starts at the new parent itself, so a node can go neither under itself nor under a
  // descendant, which would cut a ring off from the tree.
  for (const KLRXmlNode* ancestor = &parent; ancestor; ancestor = ancestor->parent_) {
    if (ancestor == this) return false;
  }
  Remove();
  Insert(parent, nullptr);
  return true;
}

bool KLRXmlNode::MoveToFirst() {
  if (!GetPrevSibling()) return false;
  MoveBefore(parent_->firstChild_);
  return true;
}

bool KLRXmlNode::MoveToLast() {
  if (!next_) return false;
  MoveBefore(nullptr);
  return true;
}

bool KLRXmlNode::SwapWithSibling(KLRXmlNode& other) {
  if (!parent_ || parent_ != other.parent_) return false;
  if (next_ == &other) {
    other.MoveBefore(this);
  } else if (this != &other) {
    // Remembered before the moves change it. Swapping A and D in A, B, C, D gives B, C, A, D and
    // then, with D put before B, D, B, C, A. Direct neighbours are handled above, since there the
    // remembered node would be `other` itself.
    KLRXmlNode* const formerNext = next_;
    MoveBefore(&other);
    other.MoveBefore(formerNext);
  }
  return true;
}

// The copy has no parent, and neither the line number nor the parsed flag is taken over.
std::unique_ptr<KLRXmlNode> KLRXmlNode::Clone() const {
  auto copy = std::make_unique<KLRXmlNode>(GetType());
  copy->storage_ = storage_;
  copy->nameLength_ = nameLength_;
  copy->indent_ = indent_;
  copy->newline_ = newline_;
  for (const KLRXmlNode* child = firstChild_; child; child = child->next_) LinkTo(child->Clone(), *copy);
  return copy;
}

std::unique_ptr<KLRXmlNode> KLRXmlNode::CloneAsParsed() const {
  std::unique_ptr<KLRXmlNode> copy = Clone();
  const KLRXmlNode* source = this;
  // Both trees have the same shape, so stepping through them together pairs each copy with its
  // source.
  for (KLRXmlNode* node = copy.get(); node; node = node->NextInDocument(copy.get())) {
    node->SetLineNumber(source->GetLineNumber());
    node->SetParsedFlag(source->GetParsedFlag());
    source = source->NextInDocument(this);
  }
  return copy;
}

void KLRXmlNode::SetName(std::string_view name) {
  // Only the name at the front is exchanged; the attribute records behind it move along unchanged.
  storage_.replace(0, nameLength_, name);
  nameLength_ = static_cast<uint32_t>(name.size());
}

void KLRXmlNode::Init(std::string_view name, XmlNodeType type, const char* const* pairs) {
  SetName(name);
  // Null pairs keep the attributes, while an empty list clears them.
  if (pairs) SetAttributes(pairs);
  type_ = static_cast<uint32_t>(type);
}

std::optional<float> KLRXmlNode::GetFloatAttribute(std::string_view name) const { return FloatOf(GetAttribute(name)); }

std::optional<int32_t> KLRXmlNode::GetIntAttribute(std::string_view name) const { return IntOf(GetAttribute(name)); }

uint32_t KLRXmlNode::GetAttributeCount() const {
  uint32_t count = 0;
  for ([[maybe_unused]] const KLRXmlAttribute attribute : GetAttributes()) ++count;
  return count;
}

std::optional<KLRXmlAttribute> KLRXmlNode::AttributeAt(uint32_t index) const {
  for (const KLRXmlAttribute attribute : GetAttributes()) {
    if (index-- == 0) return attribute;
  }
  return std::nullopt;
}

std::string_view KLRXmlNode::GetAttributeName(uint32_t index) const {
  const std::optional<KLRXmlAttribute> attribute = AttributeAt(index);
  return attribute ? attribute->name : "";
}

std::string_view KLRXmlNode::GetAttributeValue(uint32_t index) const {
  const std::optional<KLRXmlAttribute> attribute = AttributeAt(index);
  // An index past the end answers this text, whereas GetAttributeName answers an empty one.
  return attribute ? attribute->value : "ErrorStr";
}

std::optional<float> KLRXmlNode::GetFloatAttributeAt(uint32_t index) const { return FloatOf(GetAttributeValue(index)); }

std::optional<int32_t> KLRXmlNode::GetIntAttributeAt(uint32_t index) const { return IntOf(GetAttributeValue(index)); }

// A record is a header with both lengths, then the name and the value, each closed by a zero byte
// that its length leaves out. For x="10" that is five bytes after the header. Names have any
// length, so a header may lie unaligned.
void KLRXmlNode::AppendRecord(std::string& storage, std::string_view name, std::string_view value) {
  const RecordHeader header{static_cast<uint32_t>(name.size()), static_cast<uint32_t>(value.size())};
  storage.append(reinterpret_cast<const char*>(&header), sizeof header);
  storage.append(name).push_back('\0');
  storage.append(value).push_back('\0');
}

void KLRXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  // Built aside, since the arguments may be views of this node.
  std::string storage(GetName());
  storage.push_back('\0');
  bool replaced = false;
  for (const KLRXmlAttribute attribute : GetAttributes()) {
    // Only the first attribute of that name changes, and it keeps its place; a new name goes to
    // the end.
    const bool matches = !replaced && attribute.name == name;
    AppendRecord(storage, attribute.name, matches ? value : attribute.value);
    replaced |= matches;
  }
  if (!replaced) AppendRecord(storage, name, value);
  storage_ = std::move(storage);
}

void KLRXmlNode::SetIntAttribute(std::string_view name, int32_t value) { SetAttribute(name, std::to_string(value)); }

void KLRXmlNode::SetFloatAttribute(std::string_view name, float value) {
  // 3.0 is written as "3", and 0.25 goes from "0.25000" to "0.25". The comparison is made in
  // double because as a float 2147483647 would round up to 2147483648 and match it.
  if (const int32_t whole = Truncate(value); static_cast<double>(whole) == value) return SetIntAttribute(name, whole);
  String text = FormatText("%.5f", value);
  text.StripTrailingZeros();
  SetAttribute(name, text);
}

// The list alternates names and values and ends with a null name. It replaces all attributes and
// is copied, so the caller's strings may go afterwards.
void KLRXmlNode::SetAttributes(const char* const* pairs) {
  if (!pairs[0]) return ClearAttributes();

  // Counts just what AppendRecord will write, so the string is allocated once.
  size_t size = nameLength_ + 1;
  for (const char* const* pair = pairs; *pair; pair += 2) {
    size += sizeof(RecordHeader) + std::strlen(pair[0]) + 1 + std::strlen(pair[1]) + 1;
  }
  std::string storage;
  storage.reserve(size);
  storage.append(GetName()).push_back('\0');
  for (const char* const* pair = pairs; *pair; pair += 2) AppendRecord(storage, pair[0], pair[1]);
  storage_ = std::move(storage);
}

}  // namespace dioramix
