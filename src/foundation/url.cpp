#include "foundation/url.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace dioramix {
namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kNetworkPrefix = "\\\\";
constexpr std::string_view kLocalRoot = "file:///";

/// The length of the scheme with its "://", or of a network name's server with the backslashes around it.
std::optional<size_t> HeadLength(std::string_view url) {
  for (const std::string_view scheme : {"ftp://", "file://", "http://", "https://"}) {
    if (StartsWithIgnoreCase(url, scheme)) return scheme.size();
  }
  if (!url.starts_with(kNetworkPrefix)) return std::nullopt;
  const size_t serverEnd = url.find('\\', kNetworkPrefix.size());
  return serverEnd == std::string_view::npos ? url.size() : serverEnd + 1;
}

/// Empty when there is none.
std::string_view RootOf(std::string_view url) {
  if (StartsWithIgnoreCase(url, kLocalRoot)) return url.substr(0, kLocalRoot.size());
  const std::optional<size_t> head = HeadLength(url);
  if (!head) return {};
  const size_t end = url.find_first_of(kSeparators, *head);
  if (end == *head) return {};
  return end == std::string_view::npos ? url : url.substr(0, end + 1);
}

/// A relative path as the number of folders that it climbs and the way down from there.
struct Route {
  size_t climbs = 0;
  std::string descent;
};

Route PlanRoute(std::string_view path) {
  Route route;
  std::vector<std::string_view> folders;
  // A query or fragment is not part of the path, whatever it holds.
  for (size_t end; (end = path.find_first_of("/?#")) != std::string_view::npos && path[end] == '/';
       path.remove_prefix(end + 1)) {
    const std::string_view folder = path.substr(0, end);
    if (folder == ".") continue;
    if (folder != "..") {
      folders.push_back(folder);
    } else if (folders.empty()) {
      ++route.climbs;
    } else {
      folders.pop_back();
    }
  }
  for (const std::string_view folder : folders) route.descent.append(folder).push_back('/');
  route.descent.append(path);
  return route;
}

/// Whether the last component of a path names a file rather than a folder.
bool IsFileName(std::string_view name) { return name == "#" || name.find('.') != std::string_view::npos; }

/// The folder of what `base` names. A file named with no folder, such as "s.klx", lies in the current one, which is "":
/// what it names lies beside it, not inside it.
std::string_view FolderOf(std::string_view base) {
  const bool bareFile = base.find_first_of(kSeparators) == std::string_view::npos && IsFileName(base);
  return bareFile ? std::string_view() : StripFileName(base);
}

/// The folder `climbs` levels above that of `base`. Nothing when a base without a root has too few.
std::optional<std::string_view> Climb(std::string_view base, size_t climbs) {
  const std::string_view root = RootOf(base);
  std::string_view folder = FolderOf(base);
  for (; climbs > 0 && (root.empty() || folder.size() > root.size()); --climbs) {
    if (folder.ends_with('/')) folder.remove_suffix(1);
    const size_t slash = folder.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return root.empty() ? std::nullopt : std::optional(root);
    folder = folder.substr(0, slash + 1);
  }
  return folder.size() > root.size() ? folder : root;
}

std::string Join(std::string_view folder, std::string_view rest) {
  std::string url(folder);
  if (!FindFileName(folder).empty()) url.push_back('/');
  return url.append(rest);
}

}  // namespace

bool IsRelativePath(const String& path) {
  const std::string_view text = path;
  return !path.IsNull() && !text.starts_with(kNetworkPrefix) && text.find(':') >= text.find_first_of(kSeparators);
}

bool IsNetworkUrl(std::string_view url) {
  return StartsWithIgnoreCase(url, "http:") || StartsWithIgnoreCase(url, "https:");
}

ResultCode GetUrlRoot(std::string_view url, String& root) {
  if (!HeadLength(url)) return kBadArgument;
  return root.Assign(RootOf(url)) ? kOk : kFailed;
}

ResultCode ResolveRelativeUrl(const String& base, const String& relative, String& out) {
  constexpr int32_t kLongestSuffix = 2;
  const auto answer = [&](std::string_view url, ResultCode code = kOk) { return out.Assign(url) ? code : kFailed; };

  if (relative.IsNull()) return kBadArgument;
  if (base.IsNull()) return answer(relative, kBadArgument);
  if (!IsRelativePath(relative)) return answer(relative);
  if (relative[0] == '/') return answer(Join(RootOf(base), relative.View().substr(1)));

  String path = relative.View();
  ConvertSlashes(path, '/');
  if (path.Length() <= kLongestSuffix) return answer(base.Str() + path.Str());

  const Route route = PlanRoute(path.View().substr(path[0] == '/' ? 1 : 0));
  const std::optional<std::string_view> folder = Climb(base, route.climbs);
  return folder ? answer(Join(*folder, route.descent)) : answer("", kFailed);
}

std::string_view StripFileName(std::string_view path) {
  const std::string_view name = FindFileName(path);
  const size_t folderLength = path.size() - name.size();
  return IsFileName(name) && folderLength > 1 ? path.substr(0, folderLength) : path;
}

std::string_view FindFileName(std::string_view path) { return path.substr(path.find_last_of(kSeparators) + 1); }

std::string_view FindExtension(std::string_view path) {
  const size_t last = path.find_last_of("./\\:");
  return path.substr(last != std::string_view::npos && path[last] == '.' ? last : path.size());
}

std::string DecodePercents(std::string_view url) {
  std::string path;
  for (size_t i = 0; i < url.size(); ++i) {
    uint8_t code = 0;
    const char* digits = url.data() + i + 1;
    const bool escaped =
        url[i] == '%' && i + 2 < url.size() && std::from_chars(digits, digits + 2, code, 16).ptr == digits + 2;
    path += escaped ? static_cast<char>(code) : url[i];
    if (escaped) i += 2;
  }
  return path;
}

ResultCode ConvertSlashes(String& text, char separator) {
  if (text.IsNull() || kSeparators.find(separator) == std::string_view::npos) return kBadArgument;
  return text.AssignReplaced(text, separator == '/' ? "\\" : "/", {&separator, 1}) ? kOk : kBadArgument;
}

}  // namespace dioramix
