#pragma once

#include <string>
#include <string_view>

#include "foundation/result.h"
#include "foundation/string.h"

// Text operations on the URLs and paths of scene descriptions. Both '/' and the backslash separate.

namespace dioramix {

/// False for null, a network name (two leading backslashes) and a text with a ':' before its first separator.
/// "/a" is relative: to the root of its base.
bool IsRelativePath(const String& path);

/// Whether the scheme is http or https, in any letter case.
bool IsNetworkUrl(std::string_view url);

/// The scheme (ftp, file, http or https) and host with the separator after them, or the server and share of a network
/// name. That of a local file's URL is "file:///"; any other empty host gives "". `kBadArgument`, and no change, for a
/// text of another form.
ResultCode GetUrlRoot(std::string_view url, String& root);

/// Resolves `relative` against the URL of a document or folder; `out` may be either argument. A text of one or two
/// characters, such as "#a", is appended to the whole base. A base that is a file named without a folder, such as
/// "s.klx", lies in the current folder, so "t.jpg" resolves to "t.jpg". "../" stops at the base's root; when the base
/// has none and nothing is left, the answer is `kFailed`. A null argument is `kBadArgument`; for a null base `out` gets
/// `relative`.
ResultCode ResolveRelativeUrl(const String& base, const String& relative, String& out);

/// `path` without its last component if that is "#" or holds a '.'; anything else is taken for a folder.
[[nodiscard]] std::string_view StripFileName(std::string_view path);
/// What follows the last separator.
std::string_view FindFileName(std::string_view path);
/// The last '.' of the file name and what follows it; empty when there is none.
std::string_view FindExtension(std::string_view path);

/// Turns "%20" and the like into the bytes that they stand for. Any other '%' stays.
std::string DecodePercents(std::string_view url);

/// Makes every separator `separator`. `kBadArgument` when that is none, or `text` is null or read-only.
ResultCode ConvertSlashes(String& text, char separator);

}  // namespace dioramix
