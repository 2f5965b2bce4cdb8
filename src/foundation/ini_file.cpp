#include "foundation/ini_file.h"

#include <algorithm>
#include <string>

#include "foundation/file.h"
#include "foundation/text_scan.h"

namespace dioramix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

/// Reads up to the next header or the end. A key without '=' or without a value is dropped.
void ReadEntries(std::string_view& text, IniSection& section) {
  while (!(text = SkipSpaces(text)).empty() && text.front() != '[') {
    const std::string_view key = TakeFront(text, text.find_first_of("= \t\r\n"));
    TakeFront(text, text.find_first_not_of(" \t"));
    if (!text.starts_with('=')) continue;
    TakeFront(text, text.find_first_not_of("= \t"));
    const std::string_view value = TakeFront(text, text.find_first_of(kLineEnd));
    if (!value.empty()) section.AddEntry(key, value);
  }
}

}  // namespace

size_t IniLineLength(std::string_view text) {
  const size_t length = std::min(text.find_first_of(kLineEnd), text.size());
  return text.find_first_of(kLineEnd, length + 1) == length + 1 ? length + 1 : length;
}

IniEntry& IniSection::AddEntry(std::string_view key, std::string_view value) {
  index_.SetAt(key, entries_.size());
  return entries_.emplace_back(IniEntry{key, value});
}

IniEntry* IniSection::FindEntry(std::string_view key) {
  const size_t* position = index_.Lookup(key);
  return position ? GetEntry(*position) : nullptr;
}

IniSection& IniFile::AddSection(std::string_view name) {
  index_.SetAt(name, sections_.size());
  return sections_.emplace_back(name);
}

IniSection* IniFile::FindSection(std::string_view name, bool create) {
  if (const size_t* position = index_.Lookup(name)) return &sections_[*position];
  return create ? &AddSection(name) : nullptr;
}

ResultCode IniFile::Load(const FilePath& path) {
  std::string text;
  const ResultCode result = ReadWholeFile(path, text);
  return Failed(result) ? result : Parse(text.c_str());
}

ResultCode IniFile::Parse(std::string_view text) {
  while (!(text = SkipSpaces(text)).empty()) {
    const std::string_view line = TakeFront(text, IniLineLength(text));
    const size_t nameEnd = line.starts_with('[') ? line.find(']') : line.npos;
    IniSection* section = nameEnd == line.npos ? nullptr : &AddSection(line.substr(1, nameEnd - 1));
    if (text.empty()) return kBadFileSyntax;
    if (section) ReadEntries(text, *section);
  }
  return kOk;
}

ResultCode IniFile::Save(const FilePath& path) const {
  std::string text;
  for (const IniSection& section : sections_) {
    text.append("[").append(section.GetName().View()).append("]").append(kLineEnd);
    for (const IniEntry& entry : section.GetEntries()) {
      text.append(entry.key.View()).append(" = ").append(entry.value.View()).append(kLineEnd);
    }
  }
  text.append(kLineEnd);

  File file(path);
  file.Delete(false);
  if (Failed(file.CreateNew())) return kFileError;
  ResultCode result = file.Open(File::Mode::Write);
  if (Succeeded(result)) result = file.Write(text);
  if (Succeeded(result)) result = file.Close();
  if (Failed(result)) file.Delete(false);
  return result;
}

}  // namespace dioramix
