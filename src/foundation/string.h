#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dioramix {

/// The text type of names, URLs and `str_` values: a `std::string` that can also be null or read-only.
///
/// A new String is null, which reads as empty but is not `==` "": ask `IsEmpty`. On a read-only String every
/// operation that returns a bool and would modify it answers false instead. A text never holds a NUL. Arguments may
/// be parts of the String itself.
class String {
 public:
  /// As an index, "not found"; as a length, "all the rest".
  static constexpr int32_t kNone = -1;
  /// A formatted text must be shorter than this.
  static constexpr int32_t kFormatLimit = 1024;

  String() = default;
  String(const char* text) : text_(text ? text : ""), null_(!text) {}
  String(std::string_view text) : text_(text.substr(0, text.find('\0'))), null_(!text.data()) {}
  String(const std::string& text) : String(text.c_str()) {}

  operator std::string_view() const { return text_; }
  std::string_view View() const { return text_; }
  const std::string& Str() const { return text_; }
  /// Never null. Valid until the String changes or moves.
  const char* CStr() const { return text_.c_str(); }
  /// The text from `index` on; "" beyond the end.
  const char* CharPtrAt(int32_t index) const { return Has(index) ? CStr() + index : ""; }
  /// NUL beyond the end.
  char operator[](int32_t index) const { return *CharPtrAt(index); }

  int32_t Length() const { return static_cast<int32_t>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  bool IsNull() const { return null_; }
  bool IsReadOnly() const { return readOnly_; }

  /// Back to a null, writable String.
  void Free() { *this = String(); }
  /// Takes `text` and becomes read-only. A null `text` only frees.
  void AttachConst(const char* text);
  bool Reserve(int32_t length, bool keep = true);
  /// False when exactly one of the two is read-only.
  bool Swap(String& other);

  /// Keeps the first `offset` characters and puts `length` characters of `text` after them. An empty text only cuts,
  /// so a null String stays null.
  bool Assign(std::string_view text, int32_t length = kNone, int32_t offset = 0);
  bool Append(std::string_view text) { return Assign(text, kNone, Length()); }
  bool Append(char c) { return Fill(c, 1, Length()); }
  bool Prepend(std::string_view text, int32_t length = kNone);
  /// Keeps the first `offset` characters and puts `count` times `c` after them. A count of 0 changes nothing.
  bool Fill(char c, int32_t count, int32_t offset = 0);
  /// False when `index` is not inside the text; `count` is clamped.
  bool Delete(int32_t index, int32_t count);

  // Parts of `source`. When the part is empty, this String stays as it is.
  bool AssignMid(std::string_view source, int32_t start, int32_t count = kNone);
  /// `last` is inclusive and clamped. False when `first` is after `last` or after the end of a non-empty `source`.
  bool AssignRange(std::string_view source, int32_t first, int32_t last);
  bool AssignEndingAt(std::string_view source, int32_t last, int32_t count = kNone);

  /// Becomes `source` with every `find` replaced.
  bool AssignReplaced(std::string_view source, std::string_view find, std::string_view replacement);
  /// Becomes the first token of `source` at or after `start`; false when there is none. A delimiter right after a
  /// backslash belongs to the token, as does the backslash. `next` (optional) gets the index after the ending
  /// delimiter.
  bool GetToken(std::string_view source, int32_t start, int32_t* next, std::string_view delimiters);

  /// ASCII letters only.
  bool MakeUpper();
  bool TrimLeft(std::string_view chars);
  bool TrimRight(std::string_view chars);
  /// Shortens every real in the text: "1.500 2.000" becomes "1.5 2".
  bool StripTrailingZeros();

  /// Copies the text and its NUL; false when they do not fit.
  bool CopyTo(std::span<char> buffer) const;

  /// Like `strcmp`, with null before every text.
  int32_t Compare(const String& other) const;
  /// Compares the characters alone: null equals "".
  bool Equals(std::string_view text, bool ignoreCase = false) const;
  /// Whether the characters [start, end) equal as many at the front of `text`.
  bool MatchAt(std::string_view text, int32_t start, int32_t end) const;

  // Searches answer an index or `kNone`.
  int32_t FindChar(char c, int32_t start = 0) const;
  int32_t Find(std::string_view needle, int32_t start = 0) const;
  int32_t FindOneOf(std::string_view chars, int32_t start = 0) const;
  int32_t ReverseFindChar(char c, int32_t from = kNone) const;

  // `printf` formats, whatever the locale. An output of `kFormatLimit` characters or more is refused.
  [[gnu::format(printf, 2, 3)]] bool Format(const char* format, ...);
  [[gnu::format(printf, 2, 3)]] bool AppendFormat(const char* format, ...);
  /// Gives every "%f" `decimals` places (six when negative), then strips trailing zeros from every real of the whole
  /// text, that is from what it held before as well as from what was appended.
  [[gnu::format(printf, 3, 4)]] bool AppendFormatReal(int32_t decimals, const char* format, ...);

  // The readers of text_scan.h, from `start`; false at once when that is not inside the text. `endIndex` (optional)
  // gets the index where reading stopped, or `kNone` at the end, and makes trailing characters acceptable.
  bool ParseInt(int32_t& out, int32_t start = 0, int32_t* endIndex = nullptr) const;
  bool ParseUInt(uint32_t& out, int32_t start = 0, int32_t* endIndex = nullptr) const;
  bool ParseFloat(float& out, int32_t start = 0, int32_t* endIndex = nullptr) const;

  bool operator==(const String& other) const { return null_ == other.null_ && text_ == other.text_; }
  bool operator==(const char* text) const { return text ? !null_ && text_ == text : null_; }
  bool operator==(std::string_view text) const { return text.data() ? !null_ && text_ == text : null_; }
  bool operator==(const std::string& text) const { return !null_ && text_ == text; }

 private:
  bool Has(int32_t index) const { return index >= 0 && index < Length(); }
  bool StoreFormatted(std::string_view text, int32_t offset);

  std::string text_;
  bool null_ = true;
  bool readOnly_ = false;
};

/// A view of a C string that may be null.
constexpr std::string_view SafeView(const char* text) { return text ? std::string_view(text) : std::string_view(); }
constexpr size_t SafeStrLen(const char* text) { return SafeView(text).size(); }
/// Like `strcmp`, with null after every text.
int32_t SafeStrCmp(const char* a, const char* b);

// Letter case is that of ASCII.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

/// `printf` into a new text of any length, whatever the locale.
[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

}  // namespace dioramix
