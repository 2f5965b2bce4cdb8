/*
 * Turns what happens during a parse and the reading after it into findings with a place in the
 * file. OnElement stores marks for an element and its attributes, OnTaken and OnRead set them, and
 * Review, which must come before the node is deleted, reports what was left unset. Complaints
 * about numbers and words bring just a piece of text, which FindValue traces to a recently taken
 * value. errorLines_ and countedLines_ keep one mistake from being told twice.
 */
#include "loader/load_check.h"

#include <algorithm>
#include <utility>

#include "foundation/file_path.h"
#include "foundation/string.h"
#include "foundation/text_scan.h"
#include "loader/conditions.h"

namespace dioramix {
namespace {

constexpr std::string_view kBlock = "IF";
/// Of a table longer than this, a finding names no words.
constexpr size_t kMostWordsNamed = 16;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// Walks a start tag as written, keeping the place in the file of the character at hand.
class TagScanner {
 public:
  TagScanner(std::string_view tag, FilePlace start) : tag_(tag), place_(start) {}

  FilePlace GetPlace() const { return place_; }
  // SkipValue passes over a quoted value whole, so a '>' or '/' inside one is not taken for the
  // end of the tag.
  bool AtEnd() const { return at_ >= tag_.size() || tag_[at_] == '>' || tag_[at_] == '/'; }

  void SkipName() {
    while (at_ < tag_.size() && !IsWhitespace(tag_[at_]) && tag_[at_] != '=' && tag_[at_] != '>' && tag_[at_] != '/')
      Step();
  }
  void SkipSpaces() {
    while (at_ < tag_.size() && IsWhitespace(tag_[at_])) Step();
  }
  /// Past "= 'value'" or "= "value"".
  void SkipValue() {
    SkipSpaces();
    if (at_ < tag_.size() && tag_[at_] == '=') Step();
    SkipSpaces();
    if (at_ >= tag_.size()) return;
    const char quote = tag_[at_];
    Step();
    while (at_ < tag_.size() && tag_[at_] != quote) Step();
    if (at_ < tag_.size()) Step();
  }

 private:
  void Step() {
    if (tag_[at_] == '\n') {
      ++place_.line;
      place_.column = 1;
    } else if (!IsUtf8Continuation(tag_[at_])) {
      // A character counts once, at its first byte: the two UTF-8 bytes C3 A9 move the column by
      // one.
      ++place_.column;
    }
    ++at_;
  }

  std::string_view tag_;
  size_t at_ = 1;  ///< Past the '<', which `place_` starts after.
  FilePlace place_;
};

std::string Quoted(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + std::string(value) + '"';
}

std::string ListOf(std::span<const std::string_view> words) {
  std::string list;
  for (const std::string_view word : words) {
    // Empty words are left out along with their comma: "A", "", "B" gives "A, B".
    if (word.empty()) continue;
    list += list.empty() ? "" : ", ";
    list += word;
  }
  return list;
}

}  // namespace

// Null if the host does not offer ILoadFindings; the load then runs without a check.
std::unique_ptr<LoadCheck> LoadCheck::ForHost(IHostServices* services, std::string file) {
  ComPtr<ILoadFindings> findings = GetService<ILoadFindings>(services);
  return findings ? std::make_unique<LoadCheck>(std::move(findings), std::move(file)) : nullptr;
}

// Listening starts here, and the watch that was there before is kept for the destructor to put
// back. Nested checks must therefore end in the reverse order of their making.
LoadCheck::LoadCheck(ComPtr<ILoadFindings> findings, std::string file)
    : findings_(std::move(findings)), file_(std::move(file)), outerWatch_(Listen(this)) {}

LoadCheck::~LoadCheck() {
  Listen(outerWatch_);
  if (names_ && !names_->IsEmpty()) findings_->AddReview(*names_);
}

NameReview& LoadCheck::GetNames(KLRScene& scene) {
  // Made at the first call and bound to that call's scene; the argument of later calls has no
  // effect.
  if (!names_) names_ = MakeObject<NameReview>(scene, file_);
  return *names_;
}

// ---- Places

LoadCheck::Mark* LoadCheck::MarksOf(const KLRXmlNode& element) {
  // The map holds an index because marks_ may move as it grows. For the same reason the pointer
  // returned here is good only until the next OnElement.
  const auto found = first_.find(&element);
  return found == first_.end() ? nullptr : &marks_[found->second];
}

const LoadCheck::Mark* LoadCheck::MarksOf(const KLRXmlNode& element) const {
  const auto found = first_.find(&element);
  return found == first_.end() ? nullptr : &marks_[found->second];
}

FilePlace LoadCheck::PlaceOf(const KLRXmlNode& element) const {
  const Mark* marks = MarksOf(element);
  return marks ? marks->place : FilePlace{element.GetLineNumber(), 0};
}

FilePlace LoadCheck::PlaceOf(const KLRXmlNode& element, std::string_view attribute) const {
  const Mark* marks = MarksOf(element);
  uint32_t index = 0;
  for (const KLRXmlAttribute candidate : element.GetAttributes()) {
    ++index;
    if (candidate.name != attribute) continue;
    // marks[0] is the element itself, so attributes count from 1. One beyond the parsed number
    // gets the element's place instead.
    return marks && index <= marks->attributes ? marks[index].place : PlaceOf(element);
  }
  return PlaceOf(element);
}

void LoadCheck::OnElement(const KLRXmlNode& element, uint32_t line, uint32_t column, std::string_view tag) {
  // Assigning replaces the entry of an earlier node that had the same address.
  first_[&element] = static_cast<uint32_t>(marks_.size());
  // The marks of an element lie together: one with two attributes takes three, itself first.
  // MarksOf and its callers count on this layout.
  marks_.push_back({.place = {line, column}, .attributes = element.GetAttributeCount()});

  // For <A b="1" c="2"> with its '<' at column 3, scanning starts at column 4, and the marks of b
  // and c get columns 6 and 12.
  TagScanner scanner(tag, {line, column + 1});
  scanner.SkipName();
  for (uint32_t i = 0; i < element.GetAttributeCount(); ++i) {
    scanner.SkipSpaces();
    // If the tag's text ends early, the mark is still added, with the element's place, so that the
    // number of marks agrees with the attribute count.
    marks_.push_back({scanner.AtEnd() ? FilePlace{line, column} : scanner.GetPlace()});
    scanner.SkipName();
    scanner.SkipValue();
  }
}

void LoadCheck::OnSyntaxError(std::string_view message, uint32_t line, uint32_t column) {
  Report({line, column}, std::string(message) + ": the rest of the file is not read");
  // Keeps Review from adding findings for elements that begin on this line.
  errorLines_.insert(line);
}

// ---- What the readers take

void LoadCheck::OnTaken(const KLRXmlNode& element, KLRXmlAttribute attribute) {
  Mark* marks = MarksOf(element);
  if (!marks) return;
  // Taking one attribute is enough to count the element as read.
  marks->taken = true;
  uint32_t index = 0;
  for (const KLRXmlAttribute candidate : element.GetAttributes()) {
    ++index;
    // Compares addresses, not letters, so `attribute` has to be a view of this element's own name
    // and not of an equal text elsewhere.
    if (candidate.name.data() != attribute.name.data()) continue;
    // An attribute that the program added after the parse has no mark.
    if (index > marks->attributes) return;
    marks[index].taken = true;
    // A ring: the newest value overwrites the oldest, so a complaint has to come soon after its
    // value was taken.
    recent_[nextRecent_] = {attribute.value, &element, index};
    nextRecent_ = (nextRecent_ + 1) % kRecentValues;
    return;
  }
}

void LoadCheck::OnRead(const KLRXmlNode& element) {
  // Marks the element alone; its attributes still have to be taken one by one.
  if (Mark* marks = MarksOf(element)) marks->taken = true;
}

const LoadCheck::TakenValue* LoadCheck::FindValue(std::string_view text) const {
  for (size_t i = 0; i < kRecentValues; ++i) {
    // The latest first, since a value may be taken twice.
    const TakenValue& taken = recent_[(nextRecent_ + kRecentValues - 1 - i) % kRecentValues];
    const char* begin = taken.value.data();
    // Looks for the piece by its address within the value. A copy of the text is not found, and
    // the callers then report nothing. Slots emptied by Drop have no element and are skipped.
    if (taken.element && text.data() >= begin && text.data() + text.size() <= begin + taken.value.size()) {
      return &taken;
    }
  }
  return nullptr;
}

std::string LoadCheck::Written(const TakenValue& taken) const {
  // Attributes count from 1 in a TakenValue, to match the marks, but from 0 in the node.
  return Quoted(taken.element->GetAttributeName(taken.attribute - 1), taken.value);
}

FilePlace LoadCheck::PlaceOf(const TakenValue& taken) const {
  const Mark* marks = MarksOf(*taken.element);
  return marks ? marks[taken.attribute].place : PlaceOf(*taken.element);
}

void LoadCheck::OnNumberCut(std::string_view text, std::string_view rest, std::string_view readAs) {
  const TakenValue* taken = FindValue(text);
  if (!taken) return;
  const bool comma = rest.starts_with(',') && rest.size() > 1 && IsDigit(rest[1]);
  // Equal addresses mean that nothing after the leading spaces was read, so `rest` must be a tail
  // of `text`. "1,5" cut at ",5" is a decimal comma, "abc" cut at its start is not a number, and
  // "12px" cut at "px" is a number at its start.
  const bool none = rest.data() == SkipSpaces(text).data();
  std::string what = comma  ? "a decimal comma, where a number ends at the comma"
                     : none ? "not a number"
                            : "not a number, but for its start";
  const std::string instead = readAs.empty() ? "the numbers end before '" + std::string(rest.substr(0, 1)) + "'"
                                             : "it is read as " + std::string(readAs);
  Report(PlaceOf(*taken), Written(*taken) + ": " + what + "; " + instead);
}

void LoadCheck::OnNumberCount(std::string_view text, size_t found, size_t wanted) {
  const TakenValue* taken = FindValue(text);
  if (!taken) return;
  const std::string name(taken->element->GetAttributeName(taken->attribute - 1));
  const bool comma = text.find(',') != std::string_view::npos;
  std::string what = std::to_string(found) + (found == 1 ? " number" : " numbers") + " where " + name + " takes " +
                     std::to_string(wanted);
  if (comma) what += " (a comma parts numbers)";
  // With 3 wanted, 4 numbers lose the last one, while 2 are passed over altogether.
  const std::string instead = found > wanted ? "the rest are passed over" : "it is passed over";
  const FilePlace place = PlaceOf(*taken);
  Report(place, Written(*taken) + ": " + what + "; " + instead);
  // ReportError withholds its message for this line, since the count has already explained it.
  countedLines_.insert(taken->element->GetLineNumber());
}

void LoadCheck::OnUnknownWord(std::string_view word, std::span<const std::string_view> known,
                              std::string_view fallback) {
  const TakenValue* taken = FindValue(word);
  if (!taken) return;
  const std::string name(taken->element->GetAttributeName(taken->attribute - 1));
  const auto sameButCase = std::find_if(known.begin(), known.end(),
                                        [&](std::string_view candidate) { return EqualsIgnoreCase(candidate, word); });
  std::string what;
  // Tried first, so that "left" where "LEFT" is known gets the hint about case and not the list of
  // words.
  if (sameButCase != known.end()) {
    what = "letter case matters, and " + name + " knows " + std::string(*sameButCase);
  } else if (known.size() <= kMostWordsNamed) {
    what = "not a word that " + name + " knows (" + ListOf(known) + ")";
  } else {
    what = "not a word that " + name + " knows";
  }
  Report(PlaceOf(*taken), Written(*taken) + ": " + what + "; " + std::string(fallback));
}

void LoadCheck::ExpectFound(const KLRXmlNode& element, std::string_view attribute, bool found,
                            std::string_view consequence) {
  // An empty value names nothing to begin with, so it is no finding.
  if (found || element.GetAttribute(attribute).empty()) return;
  Report(element, attribute, "names nothing in the scene here; " + std::string(consequence));
}

void LoadCheck::ExpectFile(KLRScene& scene, std::string_view path, std::string_view url) {
  const TakenValue* taken = FindValue(path);
  FilePath file;
  // `path` must be a piece of the taken value, as it leads to the place; `url` gives the file to
  // look for. A URL that does not convert to a file path is left out.
  if (!taken || !file.SetFromUrl(url)) return;
  GetNames(scene).ExpectFile(PlaceOf(*taken), Written(*taken), file.Str(), "what it holds is missing");
}

// ---- Findings

std::string LoadCheck::Quote(const KLRXmlNode& element, std::string_view attribute) {
  return Quoted(attribute, element.GetAttribute(attribute));
}

void LoadCheck::Report(const KLRXmlNode& element, std::string_view attribute, std::string_view text) {
  Report(PlaceOf(element, attribute), Quote(element, attribute) + ": " + std::string(text));
}

void LoadCheck::Report(FilePlace place, std::string_view text) {
  findings_->AddFinding(file_, place.line, place.column, text);
}

void LoadCheck::ReportError(FilePlace place, std::string_view message) {
  // Noted even if the message is withheld below, because Review relies on it to stay quiet about
  // this line.
  errorLines_.insert(place.line);
  if (!countedLines_.contains(place.line)) Report(place, message);
}

void LoadCheck::Review(const KLRXmlNode& element, const LoadEnvironment& environment) {
  // Blocks are climbed over, so that the finding names the element whose reader passed this one
  // over, and not "IF".
  const KLRXmlNode* parent = element.GetParent();
  while (parent && parent->GetName() == kBlock) parent = parent->GetParent();
  ReviewElement(element, parent && parent->IsElement() ? parent->GetName() : "the document", environment);
}

void LoadCheck::ReviewElement(const KLRXmlNode& element, std::string_view parent, const LoadEnvironment& environment) {
  Mark* marks = MarksOf(element);
  // Without marks there is nothing to compare: the parse did not announce the element, or it has
  // been dropped already.
  if (!marks) return;
  const std::string_view name = element.GetName();
  if (name == kBlock) {
    // Its conditions are read by their names, and its elements stand in its place when they hold.
    if (EvaluateCond(element, environment)) ReviewChildren(element, parent, environment);
  } else if (!name.starts_with('!') && !marks->taken) {
    // An element that gave an error line has been told of.
    if (!errorLines_.contains(marks->place.line)) {
      Report(marks->place, std::string(name) + ": " + std::string(parent) +
                               " reads no such element here; it is passed over, with all inside it");
    }
  } else if (!name.starts_with('!')) {
    // Of an element that gave an error line, what its reader did not come to is no news.
    const bool refused = errorLines_.contains(marks->place.line);
    uint32_t index = 0;
    for (const KLRXmlAttribute attribute : element.GetAttributes()) {
      // Attributes past the parsed number have no marks; reading on would reach those of the next
      // element.
      if (++index > marks->attributes) break;
      if (marks[index].taken || refused) continue;
      Report(marks[index].place,
             std::string(attribute.name) + ": no such attribute of " + std::string(name) + "; it is passed over");
    }
    // Reached for elements that were read, even refused ones. Inside an unread element nothing
    // more is reported, as its own finding covers the contents.
    ReviewChildren(element, name, environment);
  }
  // Comes last, since the steps above still need the marks, and a second review of the element
  // then finds none.
  Drop(element);
}

void LoadCheck::ReviewChildren(const KLRXmlNode& element, std::string_view parent, const LoadEnvironment& environment) {
  for (const KLRXmlNode* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsElement()) ReviewElement(*child, parent, environment);
  }
}

void LoadCheck::Drop(const KLRXmlNode& element) {
  // Only the map entry goes. The marks stay in marks_, so the indices of other elements remain
  // right.
  first_.erase(&element);
  // The element may be deleted next, and its values with it.
  for (TakenValue& taken : recent_) {
    if (taken.element == &element) taken = {};
  }
}

void LoadCheck::Forget(const KLRXmlNode& element) {
  // Drops the whole subtree without reporting, so a later Review finds no marks in it and stays
  // silent.
  Drop(element);
  for (const KLRXmlNode* child = element.GetFirstChild(); child; child = child->GetNextSibling()) Forget(*child);
}

}  // namespace dioramix
