#include "foundation/file_path.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/url.h"

namespace dioramix {
namespace {

constexpr std::string_view kFileScheme = "file://";

bool HasSeparator(std::string_view text) { return FindFileName(text).size() != text.size(); }

}  // namespace

bool FilePath::Exists() const { return access(GetText(), F_OK) == 0; }

std::string_view FilePath::GetFileName() const { return HasSeparator(text_) ? FindFileName(text_) : ""; }

bool FilePath::Replace(std::string_view text) {
  if (text.size() > kMaxLength || text.find('\0') != text.npos) return false;
  text_ = text;
  std::replace(text_.begin(), text_.end(), '\\', '/');
  return true;
}

bool FilePath::Set(std::string_view text) {
  if (Replace(text)) return true;
  Clear();
  return false;
}

ResultCode FilePath::Append(std::string_view name) {
  if (!name.data()) return kOk;
  return Replace((text_ + (text_.ends_with('/') ? "" : "/")).append(name)) ? kOk : kFileError;
}

PathParts FilePath::Split() const {
  const std::string_view file = FindFileName(text_);
  const std::string_view extension = FindExtension(file);
  return {text_.substr(0, text_.size() - file.size()), std::string(file.substr(0, file.size() - extension.size())),
          std::string(extension)};
}

bool FilePath::Make(const PathParts& parts) {
  const char* slash = FindFileName(parts.directory).empty() ? "" : "/";
  const char* point = parts.extension.empty() || parts.extension.starts_with('.') ? "" : ".";
  return Set(parts.directory + slash + parts.name + point + parts.extension);
}

String FilePath::ToUrl() const { return std::string(kFileScheme) + text_; }

bool FilePath::SetFromUrl(std::string_view url) {
  return url.starts_with(kFileScheme) && Replace(url.substr(kFileScheme.size()));
}

bool FilePath::SetBesideModule(std::string_view name) {
  std::array<char, kMaxLength + 1> buffer;
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) > kMaxLength) return false;
  std::string path(buffer.data(), length);
  if (!name.empty()) path.replace(path.rfind('/') + 1, path.npos, name);
  return Replace(path);
}

bool FilePath::SetTempFileName() {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory && *directory ? directory : "/tmp") + "/PBXXXXXX";
  const int descriptor = mkstemp(path.data());
  if (descriptor < 0) return false;
  close(descriptor);
  return Replace(path);
}

bool FilePath::SetFromName(std::string_view name) {
  if (name.empty()) return SetTempFileName();
  return HasSeparator(name) ? Replace(name) : SetBesideModule(name);
}

}  // namespace dioramix
