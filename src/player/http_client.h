#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/file_path.h"

namespace dioramix {

class HttpTransfer;

/// Runs any number of http and https transfers on the caller's thread, without blocking it.
class HttpClient {
 public:
  explicit HttpClient(std::string userAgent);
  ~HttpClient();

  /// Starts writing the body of `url` to `file`. Letting go of the transfer, which must not outlive the client, ends
  /// it.
  std::unique_ptr<HttpTransfer> Start(const std::string& url, const FilePath& file);

  /// Moves the transfers on, waiting up to that long for the network.
  void Poll(int32_t timeoutMilliseconds);

 private:
  friend class HttpTransfer;
  struct Session;

  std::string userAgent_;
  std::unique_ptr<Session> session_;
};

class HttpTransfer {
 public:
  ~HttpTransfer();

  /// Nothing while it runs; then why it failed, or an empty text.
  const std::optional<std::string>& GetOutcome() const { return outcome_; }

  /// Where the body came from, after any redirects; known once it has ended.
  const std::string& GetFinalUrl() const { return finalUrl_; }

 private:
  friend class HttpClient;
  struct Request;

  HttpTransfer();
  void Finish(std::string error);

  std::unique_ptr<Request> request_;
  std::optional<std::string> outcome_;
  std::string finalUrl_;
};

}  // namespace dioramix
