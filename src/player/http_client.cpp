#include "player/http_client.h"

#include <curl/curl.h>

#include "foundation/file.h"
#include "foundation/string.h"

namespace dioramix {
namespace {

constexpr long kConnectSeconds = 15;
constexpr long kTransferSeconds = 300;

// A transfer that stays below this rate for this long has stalled.
constexpr long kStallBytesPerSecond = 1024;
constexpr long kStallSeconds = 30;

constexpr long kMaxRedirects = 8;
constexpr long kMaxConnectionsToAHost = 6;
constexpr long kMaxConnections = 32;
constexpr uint64_t kMaxBodyBytes = uint64_t{1} << 30;
constexpr const char* kProtocols = "http,https";

/// Scenes write URLs as they write paths: with backslashes, blanks and any letters.
std::string EscapeUrl(std::string_view url) {
  std::string escaped;
  for (const unsigned char c : url) {
    if (c <= ' ' || c > '~') {
      escaped += FormatText("%%%02X", c);
    } else {
      escaped += c == '\\' ? '/' : static_cast<char>(c);
    }
  }
  return escaped;
}

}  // namespace

struct HttpClient::Session {
  Session() {
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsToAHost);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
  }
  ~Session() { curl_multi_cleanup(multi); }

  CURLM* multi = curl_multi_init();
};

struct HttpTransfer::Request {
  Request(CURLM* owner, const FilePath& path) : multi(owner), file(path) {}
  ~Request() {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }

  /// Not before there is something to write, or a long queue would use up the process's descriptors.
  bool OpenFile() { return opened = opened || file.Open(FileWriter::Mode::CreateAlways); }

  static size_t Receive(char* bytes, size_t, size_t count, void* request) {
    Request& self = *static_cast<Request*>(request);
    self.received += count;
    return self.received <= kMaxBodyBytes && self.OpenFile() && self.file.Write({bytes, count}) ? count : 0;
  }

  CURLM* multi;
  CURL* easy = curl_easy_init();
  FileWriter file;
  bool opened = false;
  uint64_t received = 0;
  char error[CURL_ERROR_SIZE] = {};
};

HttpTransfer::HttpTransfer() = default;
HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Finish(std::string error) {
  if (error.empty() && !(request_->OpenFile() && request_->file.Close())) error = "cannot write a temporary file";
  outcome_ = std::move(error);
  request_.reset();
}

HttpClient::HttpClient(std::string userAgent) : userAgent_(std::move(userAgent)) {}
HttpClient::~HttpClient() = default;

std::unique_ptr<HttpTransfer> HttpClient::Start(const std::string& url, const FilePath& file) {
  if (!session_) session_ = std::make_unique<Session>();

  std::unique_ptr<HttpTransfer> transfer(new HttpTransfer);
  transfer->request_ = std::make_unique<HttpTransfer::Request>(session_->multi, file);
  HttpTransfer::Request& request = *transfer->request_;
  if (!request.easy || file.IsEmpty()) {
    transfer->Finish(request.easy ? "cannot make a temporary file" : "out of memory");
    return transfer;
  }

  CURL* easy = request.easy;
  curl_easy_setopt(easy, CURLOPT_URL, EscapeUrl(url).c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTransferSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::Request::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (const CURLMcode code = curl_multi_add_handle(session_->multi, easy)) transfer->Finish(curl_multi_strerror(code));
  return transfer;
}

void HttpClient::Poll(int32_t timeoutMilliseconds) {
  if (!session_) return;
  int count = 0;
  if (timeoutMilliseconds > 0) curl_multi_poll(session_->multi, nullptr, 0, timeoutMilliseconds, nullptr);
  curl_multi_perform(session_->multi, &count);

  while (const CURLMsg* message = curl_multi_info_read(session_->multi, &count)) {
    HttpTransfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    const char* finalUrl = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_EFFECTIVE_URL, &finalUrl);
    transfer->finalUrl_ = SafeView(finalUrl);
    const CURLcode code = message->data.result;
    const char* detail = transfer->request_->error;
    transfer->Finish(code == CURLE_OK ? "" : *detail ? detail : curl_easy_strerror(code));
  }
}

}  // namespace dioramix
