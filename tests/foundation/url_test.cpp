/*
 * Pins down how paths and URLs are classified, split and joined, mostly through tables of input
 * and expected output. Both kinds of slash are accepted, and drive and network-share paths count
 * as absolute. Resolving is strict about two things: a URL with a root cannot be climbed out of,
 * while a climb above a relative base is an error.
 */
#include "foundation/url.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

TEST(Url, TellsRelativeFromAbsolute) {
  // A colon marks an absolute path only in the first segment: a:b is absolute, a/b:c is not.
  for (const char* path : {"img/a.jpg", "/a", "a/b:c", ""}) EXPECT_TRUE(IsRelativePath(path)) << path;
  for (const char* path : {"ftp://srv/a", R"(C:\a)", R"(\\srv\a)", "a:b"}) EXPECT_FALSE(IsRelativePath(path)) << path;
  EXPECT_FALSE(IsRelativePath(String()));
}

// The root keeps the case and the closing slash of the input, and for a network path it includes
// the share.
TEST(Url, FindsTheRoot) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"FTP://srv/dir/f", "FTP://srv/"},
      {"https://srv", "https://srv"},
      {"file:///a/b", "file:///"},
      {"http:///a", ""},
      {R"(\\srv\share\x)", R"(\\srv\share\)"},
  };
  // One string serves all cases, so each call has to replace what the last one left.
  String root;
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(GetUrlRoot(url, root), kOk);
    EXPECT_EQ(root.View(), expected);
  }
  EXPECT_EQ(GetUrlRoot(R"(C:\x)", root), kBadArgument);
}

TEST(Url, Resolves) {
  constexpr const char* kScene = "ftp://srv/a/b/s.klx";
  // A last segment with a dot is a file name and gives way, so s.klx is dropped, while dir is kept
  // as a folder; a host name such as a.example is never taken for a file. Backslashes become
  // slashes, a fragment is appended to the whole base, and dots after a question mark are left
  // alone.
  const char* const cases[][3] = {
      {kScene, R"(img\t.jpg)", "ftp://srv/a/b/img/t.jpg"},
      {kScene, "./t.jpg", "ftp://srv/a/b/t.jpg"},
      {kScene, "../t.jpg", "ftp://srv/a/t.jpg"},
      {kScene, "../../../../t.jpg", "ftp://srv/t.jpg"},
      {kScene, "img/../t.jpg", "ftp://srv/a/b/t.jpg"},
      {kScene, "img/../../t.jpg", "ftp://srv/a/t.jpg"},
      {kScene, "odd../t.jpg?u=x/../y", "ftp://srv/a/b/odd../t.jpg?u=x/../y"},
      {kScene, "/t.jpg", "ftp://srv/t.jpg"},
      {kScene, R"(C:\t.jpg)", R"(C:\t.jpg)"},
      {kScene, "#a", "ftp://srv/a/b/s.klx#a"},
      {"ftp://srv/a/dir", "t.jpg", "ftp://srv/a/dir/t.jpg"},
      {"ftp://srv/a/dir", "../t.jpg", "ftp://srv/a/t.jpg"},
      {"ftp://srv/s.klx", "../t.jpg", "ftp://srv/t.jpg"},
      {"http://a.example", "t.jpg", "http://a.example/t.jpg"},
      {"http://a.example", "/t.jpg", "http://a.example/t.jpg"},
      {"file:///a/s.klx", "../../t.jpg", "file:///t.jpg"},
      {"file:///a/s.klx", "/b/t.jpg", "file:///b/t.jpg"},
      {"a/b/s.klx", "/t.jpg", "t.jpg"},
      // A file named without a folder lies in the current one, and so does what it names beside it.
      {"s.klx", "assets/t.jpg", "assets/t.jpg"},
      {"s.klx", R"(./assets\t.jpg)", "assets/t.jpg"},
      {"dir", "t.jpg", "dir/t.jpg"},
  };
  for (const auto& [base, relative, expected] : cases) {
    String url = base;
    // The output is also the base, so the base must be read before it is overwritten.
    EXPECT_EQ(ResolveRelativeUrl(url, relative, url), kOk);
    EXPECT_EQ(url.View(), expected) << base << " + " << relative;
  }
}

TEST(Url, ReportsWhatCannotBeResolved) {
  String url;
  EXPECT_EQ(ResolveRelativeUrl("a/s.klx", {}, url), kBadArgument);
  EXPECT_EQ(ResolveRelativeUrl({}, "t.jpg", url), kBadArgument);
  // Despite the error for the lacking base, the relative part is handed over unchanged.
  EXPECT_EQ(url.View(), "t.jpg");
  // The first step up leaves folder a, and the second would leave the current folder, where no
  // root stops it. The output still holds t.jpg from before, so finding it empty shows that a
  // failure clears it.
  EXPECT_EQ(ResolveRelativeUrl("a/s.klx", "../../t.jpg", url), kFailed);
  EXPECT_TRUE(url.IsEmpty());
  EXPECT_EQ(ResolveRelativeUrl("s.klx", "../t.jpg", url), kFailed);
}

TEST(Url, TakesFileNamesApart) {
  EXPECT_EQ(StripFileName("ftp://srv/a/#"), "ftp://srv/a/");
  // Without any slash there is no folder to keep, and the name stays whole.
  EXPECT_EQ(StripFileName("s.klx"), "s.klx");
  EXPECT_EQ(FindFileName(R"(a/b\c.d)"), "c.d");
  // Only the last dot counts, and it belongs to the extension.
  EXPECT_EQ(FindExtension("a.tar.gz"), ".gz");
  EXPECT_EQ(FindExtension(R"(C:\dir.x\file)"), "");
}

}  // namespace
}  // namespace dioramix
