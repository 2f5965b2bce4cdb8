/*
 * Feeds a stream from a file descriptor, one buffer at a time. It polls before each read, so that
 * a callback can run while no input is there.
 */
#include "player/script_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace dioramix {

ScriptSource::ScriptSource(const std::string& path) {
  std::error_code ignored;
  if (path == kStandardInput) {
    // The copy gets a number above the standard three, so the destructor can close it and leave
    // standard input itself open.
    descriptor_ = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  } else if (!std::filesystem::is_directory(path, ignored)) {
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
}

ScriptSource::~ScriptSource() {
  if (IsOpen()) close(descriptor_);
}

ScriptSource::int_type ScriptSource::underflow() {
  constexpr int kForever = -1;
  pollfd input{.fd = descriptor_, .events = POLLIN};
  ssize_t count = 0;
  do {
    // The timeout of 0 makes this loop spin through the callback, which must therefore do its own
    // pacing.
    while (poll(&input, 1, whileWaiting_ ? 0 : kForever) <= 0) {
      if (whileWaiting_ && !whileWaiting_()) return traits_type::eof();
    }
    count = read(descriptor_, buffer_.data(), buffer_.size());
  } while (count < 0 && (errno == EINTR || errno == EAGAIN));

  if (count <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
  return traits_type::to_int_type(buffer_.front());
}

}  // namespace dioramix
