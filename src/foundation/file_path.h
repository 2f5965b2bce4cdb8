#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/result.h"
#include "foundation/string.h"

namespace dioramix {

/// The pieces of a path, which make it up again when joined.
struct PathParts {
  std::string directory;  ///< With its final '/'.
  std::string name;
  std::string extension;  ///< With its '.'.
};

/// The name of a file on this machine. Backslashes, which stored scenes use, become '/'. A text is never cut to fit,
/// since that would name another file.
class FilePath {
 public:
  /// The longest path that the system takes.
  static constexpr size_t kMaxLength = 4095;

  FilePath() = default;
  explicit FilePath(std::string_view text) { Set(text); }

  const char* GetText() const { return text_.c_str(); }
  const std::string& Str() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }
  /// Whether a file or a directory is there.
  bool Exists() const;
  /// What follows the last '/'; empty when there is none.
  std::string_view GetFileName() const;

  /// False, leaving the path empty, for a text that is too long or holds a NUL.
  bool Set(std::string_view text);
  void Clear() { text_.clear(); }
  /// Adds a '/' unless the path ends with one, then `name`. `kFileError`, and no change, when that is too long.
  ResultCode Append(std::string_view name);

  PathParts Split() const;
  /// Supplies a missing '/' or '.'. Fails like `Set`.
  bool Make(const PathParts& parts);

  /// "file://" and the path, with nothing escaped.
  String ToUrl() const;
  /// The inverse. False, and no change, for anything but a "file://" URL.
  bool SetFromUrl(std::string_view url);

  // These three keep the previous path when they fail.

  /// `name` in the directory of the process's executable; without a name, the executable itself.
  bool SetBesideModule(std::string_view name = {});
  /// Creates a new, empty file named "PB..." in the temporary directory.
  bool SetTempFileName();
  /// A name with a separator as it stands, a bare name beside the executable, and no name as a new temporary file.
  bool SetFromName(std::string_view name);

  friend bool operator==(const FilePath&, const FilePath&) = default;

 private:
  bool Replace(std::string_view text);

  std::string text_;
};

using PathBuffer = FilePath;

}  // namespace dioramix
