/*
 * Tests paths, buffered files, whole-file helpers, INI files and module versions against the real
 * file system. The fixture gives each of its tests a temporary file and deletes it afterwards.
 * Much of what is checked is the state after a failure: what a path still holds, whether a file is
 * still open, and which error code comes back.
 */
#include "foundation/file.h"

#include <gtest/gtest.h>

#include <array>

#include "foundation/ini_file.h"
#include "foundation/product_version.h"

// Puts a version into this test's own executable, which ReadsTheVersionOfAModule reads back as
// 0x03010005, one byte for each part.
DIORAMIX_PRODUCT_VERSION("3.1.0.5");

namespace dioramix {
namespace {

class FileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(path_.SetTempFileName()); }
  void TearDown() override { DeleteFilePath(path_); }

  static std::string Contents(const FilePath& path) {
    std::string contents;
    EXPECT_EQ(ReadWholeFile(path, contents), kOk);
    return contents;
  }

  FilePath path_;
};

TEST(FilePath, IsNativeAndNeverCut) {
  FilePath path(R"(/dir\sub)");
  EXPECT_EQ(path.Append("a.b.txt"), kOk);
  // An append that would not fit changes nothing, as the URL below shows.
  EXPECT_EQ(path.Append(std::string(FilePath::kMaxLength, 'x')), kFileError);
  EXPECT_EQ(path.ToUrl().View(), "file:///dir/sub/a.b.txt");

  const PathParts parts = path.Split();
  // Only the last extension is split off, and the directory keeps its closing slash.
  EXPECT_EQ(parts.name, "a.b");
  EXPECT_TRUE(path.Make({parts.directory, "c", "ini"}));
  // A refused URL leaves the path as it was, whereas a text too long for Set empties it.
  EXPECT_FALSE(path.SetFromUrl("ftp://srv/y"));
  EXPECT_EQ(path.Str(), "/dir/sub/c.ini");
  EXPECT_TRUE(path.SetFromUrl("file:///x/y"));
  EXPECT_EQ(path.GetFileName(), "y");

  EXPECT_TRUE(path.Set(std::string(1000, 'x')));
  EXPECT_FALSE(path.Set(std::string(FilePath::kMaxLength + 1, 'x')));
  EXPECT_TRUE(path.IsEmpty());
}

TEST(FilePath, PutsBareNamesBesideTheExecutable) {
  FilePath executable, beside;
  ASSERT_TRUE(executable.SetBesideModule());
  ASSERT_TRUE(beside.SetFromName("a.ini"));
  EXPECT_TRUE(executable.Exists());
  EXPECT_EQ(beside.Str(), executable.Split().directory + "a.ini");
}

TEST_F(FileTest, BuffersOnlySmallWrites) {
  File file(path_);
  // The temporary name comes with a file already there, so creating it anew must fail.
  EXPECT_EQ(file.CreateNew(), kFileError);
  ASSERT_EQ(file.Open(File::Mode::Write, 8), kOk);
  file.Write("abc");
  // Three bytes fit the buffer of 8 and wait there. The next 14 do not, so all 17 reach the file,
  // in order; the "r" then waits until Close.
  EXPECT_EQ(file.GetSize(), 0u);
  file.Write("defghijklmnopq");
  file.Write("r");
  EXPECT_EQ(file.GetSize(), 17u);
  EXPECT_EQ(file.Close(), kOk);

  std::array<char, 32> buffer;
  size_t count = 0;
  ASSERT_EQ(file.Open(File::Mode::Read), kOk);
  EXPECT_EQ(file.Read(buffer, count), kOk);
  EXPECT_EQ(std::string_view(buffer.data(), count), "abcdefghijklmnopqr");
  EXPECT_EQ(file.Write("x"), kFileError);
}

TEST(File, CloseReportsAFailedFlush) {
  // Linux's /dev/full opens for writing but fails each write for want of space. The buffer hides
  // that from Write, so Close is the last chance to report it, and it must close the file all the
  // same.
  File full(FilePath("/dev/full"));
  ASSERT_EQ(full.Open(File::Mode::Write, 64), kOk);
  EXPECT_EQ(full.Write("lost"), kOk);
  EXPECT_EQ(full.Close(), kFileError);
  EXPECT_FALSE(full.IsOpen());
}

TEST_F(FileTest, WritesCopiesAndDeletes) {
  FileWriter writer;
  EXPECT_FALSE(writer.Write("early"));
  ASSERT_TRUE(writer.Open(FileWriter::Mode::CreateAlways));
  EXPECT_TRUE(writer.Write("text"));
  EXPECT_TRUE(writer.Close());

  EXPECT_EQ(CopyFilePath(writer.GetPath(), path_), kOk);
  // Copying a file onto itself is refused before its text can be cut.
  EXPECT_EQ(CopyFilePath(path_, path_), kFailed);
  EXPECT_EQ(Contents(path_), "text");
  EXPECT_EQ(DeleteFilePath(writer.GetPath()), kOk);
  EXPECT_EQ(DeleteFilePath(writer.GetPath()), kFileError);
  EXPECT_EQ(File(writer.GetPath()).Open(File::Mode::Read), kCannotOpenFile);
  EXPECT_EQ(File(FilePath("/")).Open(File::Mode::Read), kCannotOpenFile);
}

TEST_F(FileTest, IniSurvivesARoundTrip) {
  IniFile ini;
  // Dropped are the entry before any section, the unclosed header, the line without "=" and the
  // entry without a value. A run of "=" and blanks counts as one separator, blanks after a value
  // stay, and ";c" is a key like any other.
  ASSERT_EQ(ini.Parse("a = b\r\n[broken\n[s] tail\r\nk == = v  \r\nalone\r\nempty =\n;c=1\nk=2\n[t]\n"), kOk);
  ASSERT_EQ(ini.Save(path_), kOk);
  EXPECT_EQ(Contents(path_), "[s]\r\nk = v  \r\n;c = 1\r\nk = 2\r\n[t]\r\n\r\n");

  IniFile loaded;
  ASSERT_EQ(loaded.Load(path_), kOk);
  ASSERT_NE(loaded.FindSection("s"), nullptr);
  // Both entries named k survive the saving, and the later one is found.
  EXPECT_EQ(loaded.FindSection("s")->FindEntry("k")->value.View(), "2");
  EXPECT_EQ(loaded.FindSection("u"), nullptr);
  EXPECT_EQ(loaded.FindSection("u", true)->GetEntry(0), nullptr);
}

TEST(IniFile, ReportsFailures) {
  for (const char* text : {"junk", "[s", "[s]"}) EXPECT_EQ(IniFile().Parse(text), kBadFileSyntax) << text;
  const FilePath nowhere("/no such folder/a.ini");
  EXPECT_EQ(IniFile().Load(nowhere), kCannotOpenFile);
  EXPECT_EQ(IniFile().Save(nowhere), kFileError);
}

TEST_F(FileTest, ReadsTheVersionOfAModule) {
  FilePath executable;
  executable.SetBesideModule();
  EXPECT_EQ(GetFileProductVersion(executable), 0x03010005u);

  FileWriter truncated(path_);
  truncated.Open(FileWriter::Mode::Write);
  truncated.Write(Contents(executable).substr(0, 100));
  EXPECT_EQ(GetFileProductVersion(path_), 0u);

  // Commas with blanks separate the parts as well as points do.
  EXPECT_EQ(ParsePackedVersion("1, 0, 2, 15"), 0x0100020Fu);
  EXPECT_EQ(ParsePackedVersion("7.123456.1.1"), 0x0700u);
}

}  // namespace
}  // namespace dioramix
