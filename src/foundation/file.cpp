#include "foundation/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <vector>

#include "foundation/memory.h"

namespace dioramix {
namespace {

// The last user of the platform may stop it on any thread.
std::mutex scheduledMutex;
std::vector<FilePath> scheduledDeletions;  ///< Guarded by scheduledMutex.

constexpr ResultCode Outcome(bool succeeded) { return succeeded ? kOk : kFileError; }

}  // namespace

bool FileDescriptor::Open(const FilePath& path, int flags) {
  constexpr mode_t kReadWriteForAll = 0666;  // Less the user's mask.
  if (IsOpen()) return false;
  descriptor_ = open(path.GetText(), flags | O_CLOEXEC, kReadWriteForAll);
  struct stat status;
  if (IsOpen() && (fstat(descriptor_, &status) != 0 || S_ISDIR(status.st_mode))) Close();
  return IsOpen();
}

bool FileDescriptor::Close() { return IsOpen() && close(std::exchange(descriptor_, -1)) == 0; }

size_t FileDescriptor::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor_, bytes.data() + done, bytes.size() - done));
    if (written <= 0) break;
    done += written;
  }
  return done;
}

ResultCode File::CreateNew() { return Outcome(FileDescriptor().Open(path_, O_RDWR | O_CREAT | O_EXCL)); }

ResultCode File::Open(Mode mode, size_t bufferSize) {
  const int access = mode == Mode::Read ? O_RDONLY : mode == Mode::Write ? O_WRONLY : O_RDWR;
  if (!file_.Open(path_, access)) return kCannotOpenFile;
  mode_ = mode;
  bufferSize_ = mode == Mode::Write || mode == Mode::ReadWrite ? bufferSize : 0;
  return kOk;
}

ResultCode File::Close() {
  const bool flushed = Succeeded(Flush());
  buffer_.clear();
  bufferSize_ = 0;
  return Outcome(file_.Close() && flushed);
}

ResultCode File::Delete(bool scheduleOnFail) { return DeleteFilePath(path_, scheduleOnFail); }

uint64_t File::GetSize() const {
  struct stat status;
  const int failed = IsOpen() ? fstat(file_.Get(), &status) : stat(path_.GetText(), &status);
  return !failed && S_ISREG(status.st_mode) ? status.st_size : 0;
}

ResultCode File::Read(std::span<char> buffer, size_t& count) {
  count = 0;
  if (Failed(FlushBuffer())) return kFileError;
  while (count < buffer.size()) {
    const ssize_t got = TEMP_FAILURE_RETRY(read(file_.Get(), buffer.data() + count, buffer.size() - count));
    if (got <= 0) return Outcome(got == 0);
    count += got;
  }
  return kOk;
}

ResultCode File::Write(std::string_view bytes) {
  if (const size_t room = bufferSize_ - buffer_.size(); !buffer_.empty() && room < bytes.size()) {
    buffer_.append(bytes.substr(0, room));
    bytes.remove_prefix(room);
    if (Failed(FlushBuffer())) return kFileError;
  }
  if (bytes.size() >= bufferSize_) return Outcome(file_.Write(bytes) == bytes.size());
  buffer_.append(bytes);
  return kOk;
}

ResultCode File::FlushBuffer() {
  buffer_.erase(0, file_.Write(buffer_));
  return Outcome(IsOpen() && buffer_.empty());
}

ResultCode File::Flush() {
  if (Failed(FlushBuffer())) return kFileError;
  // EINVAL is a pipe or device, which has no disk to wait for.
  return Outcome(mode_ == Mode::Read || fsync(file_.Get()) == 0 || errno == EINVAL);
}

bool FileWriter::Open(Mode mode) {
  constexpr std::array kFlags = {O_RDONLY, O_WRONLY, O_RDWR | O_CREAT | O_TRUNC, O_RDWR, O_RDWR | O_CREAT};
  const auto index = static_cast<size_t>(mode);
  return index < kFlags.size() && file_.Open(path_, kFlags[index]);
}

ResultCode ReadWholeFile(const FilePath& path, std::string& contents) {
  contents.clear();
  File file(path);
  if (Failed(file.Open(File::Mode::Read))) return kCannotOpenFile;
  const uint64_t size = file.GetSize();
  if (size > kMaxBlockSize) return kOutOfMemory;
  contents.resize(size);
  size_t count = 0;
  const ResultCode result = file.Read(contents, count);
  contents.resize(count);
  return result;
}

ResultCode CopyFilePath(const FilePath& from, const FilePath& to) {
  std::error_code error;
  std::filesystem::copy_file(from.Str(), to.Str(), std::filesystem::copy_options::overwrite_existing, error);
  return error ? kFailed : kOk;
}

ResultCode DeleteFilePath(const FilePath& path, bool scheduleOnFail) {
  if (unlink(path.GetText()) == 0) return kOk;
  return scheduleOnFail ? ScheduleDeleteAtReboot(path) : kFileError;
}

ResultCode ScheduleDeleteAtReboot(const FilePath& path) {
  // The working directory may be another by then.
  std::error_code error;
  FilePath absolute(std::filesystem::absolute(path.Str(), error).native());
  const std::scoped_lock lock(scheduledMutex);
  scheduledDeletions.push_back(std::move(absolute));
  return kOk;
}

void DeleteScheduledFiles() {
  std::vector<FilePath> doomed;
  {
    const std::scoped_lock lock(scheduledMutex);
    doomed.swap(scheduledDeletions);
  }
  for (const FilePath& path : doomed) DeleteFilePath(path);
}

}  // namespace dioramix
