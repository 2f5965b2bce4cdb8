#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/file_path.h"
#include "foundation/result.h"

namespace dioramix {

/// Owns an open file of the system, or none.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  /// `flags` are those of open(2). False when a file is open already, and for a directory.
  bool Open(const FilePath& path, int flags);
  bool Close();
  bool IsOpen() const { return descriptor_ >= 0; }
  int Get() const { return descriptor_; }

  /// Answers how many bytes were written: fewer than all only after an error.
  size_t Write(std::string_view bytes);

 private:
  int descriptor_ = -1;
};

/// An existing file, with an optional write buffer. Failures to read, write, flush or close are `kFileError`.
class File {
 public:
  enum class Mode { Read = 1, Write, ReadWrite, ReadWriteShared };

  explicit File(FilePath path) : path_(std::move(path)) {}
  ~File() { Close(); }

  /// Creates the file, empty, and leaves it closed. `kFileError` when it exists.
  ResultCode CreateNew();
  /// Starts at the first byte and cuts nothing. `bufferSize` counts for `Write` and `ReadWrite` only.
  /// `kCannotOpenFile` on failure.
  ResultCode Open(Mode mode, size_t bufferSize = 0);
  /// Flushes first, and fails when that does.
  ResultCode Close();
  bool IsOpen() const { return file_.IsOpen(); }
  ResultCode Delete(bool scheduleOnFail);

  /// The bytes on disk, whether the file is open or not; 0 when there is no such file.
  uint64_t GetSize() const;
  /// `count` gets the number of bytes read, which is less than asked for at the end of the file.
  ResultCode Read(std::span<char> buffer, size_t& count);
  ResultCode Write(std::string_view bytes);
  /// Hands buffered bytes to the system. Those that it refuses stay for another try.
  ResultCode FlushBuffer();
  /// The same, and waits until they are on the disk.
  ResultCode Flush();

 private:
  FilePath path_;
  FileDescriptor file_;
  Mode mode_ = Mode::ReadWrite;
  size_t bufferSize_ = 0;
  std::string buffer_;
};

/// Writes a file without a buffer.
class FileWriter {
 public:
  enum class Mode { Read, Write, CreateAlways, ReadWrite, OpenOrCreate };

  /// On a new temporary file.
  FileWriter() { path_.SetTempFileName(); }
  explicit FileWriter(FilePath path) : path_(std::move(path)) {}

  bool IsValid() const { return !path_.IsEmpty(); }
  const FilePath& GetPath() const { return path_; }

  /// False when already open.
  bool Open(Mode mode);
  /// True when every byte was written.
  bool Write(std::string_view bytes) { return file_.IsOpen() && file_.Write(bytes) == bytes.size(); }
  /// False when not open.
  bool Close() { return file_.Close(); }

 private:
  FilePath path_;
  FileDescriptor file_;
};

/// `kCannotOpenFile`, `kFileError`, or `kOutOfMemory` for a file of 2 GB or more.
ResultCode ReadWholeFile(const FilePath& path, std::string& contents);
/// Overwrites `to`. `kFailed` on failure.
ResultCode CopyFilePath(const FilePath& from, const FilePath& to);
/// When the file cannot be deleted now: `kFileError`, or with `scheduleOnFail`, `ScheduleDeleteAtReboot`.
ResultCode DeleteFilePath(const FilePath& path, bool scheduleOnFail = false);

/// Has the file deleted when the platform shuts down. Always `kOk`. Both are safe on any thread.
ResultCode ScheduleDeleteAtReboot(const FilePath& path);
/// The last `PlatformShutdown` calls this.
void DeleteScheduledFiles();

}  // namespace dioramix
