#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "foundation/file_path.h"
#include "foundation/hash_map.h"
#include "foundation/result.h"
#include "foundation/string.h"

namespace dioramix {

struct IniEntry {
  String key;
  String value;
};

/// Entries in file order. Keys may repeat; a look-up finds the last. Entries keep their addresses.
class IniSection {
 public:
  explicit IniSection(std::string_view name) : name_(name) {}

  const String& GetName() const { return name_; }
  const std::deque<IniEntry>& GetEntries() const { return entries_; }

  IniEntry& AddEntry(std::string_view key, std::string_view value = "");
  // Null when there is no such entry.
  IniEntry* GetEntry(size_t index) { return index < entries_.size() ? &entries_[index] : nullptr; }
  IniEntry* FindEntry(std::string_view key);

 private:
  String name_;
  std::deque<IniEntry> entries_;
  HashMap<String, size_t> index_;
};

/// "[section]" headers and "key = value" lines. There are no comments: ';' is a character like any other.
/// Sections are kept like the entries of a section.
class IniFile {
 public:
  /// Adds the file's sections, even those before a failure: `kCannotOpenFile`, or `kBadFileSyntax` when the text ends
  /// inside a header's line or inside a line before the first section.
  ResultCode Load(const FilePath& path);
  ResultCode Parse(std::string_view text);
  /// Lines end in CR LF. A failure (`kFileError`, `kCannotOpenFile`) leaves no partial file.
  ResultCode Save(const FilePath& path) const;

  const std::deque<IniSection>& GetSections() const { return sections_; }
  IniSection& AddSection(std::string_view name);
  /// When it is absent: a new one with `create`, else null.
  IniSection* FindSection(std::string_view name, bool create = false);

 private:
  std::deque<IniSection> sections_;
  HashMap<String, size_t> index_;
};

/// The characters before the first CR or LF, and one more when a second of those follows.
size_t IniLineLength(std::string_view text);

}  // namespace dioramix
