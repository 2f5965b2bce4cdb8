/*
 * Downloads URLs into files through libcurl, which is looked up at run time. Start sets up a
 * transfer and adds it to a session that the client's transfers share; the bytes move in Poll,
 * which has to be called repeatedly. Curl then passes the body to the request's write callback,
 * and when a transfer ends, Poll records its outcome through Finish, which also frees the request.
 * A request's destructor uses the session's handle, so it has to go before the session does.
 */
#include "player/http_client.h"

#include <curl/curl.h>

#include "foundation/file.h"
#include "foundation/string.h"
#include "platform/shared_library.h"

namespace dioramix {
namespace {

constexpr long kConnectSeconds = 15;
// Counts connecting and redirects too, so even a body that keeps coming is cut off after five
// minutes.
constexpr long kTransferSeconds = 300;

// A transfer that stays below this rate for this long has stalled.
constexpr long kStallBytesPerSecond = 1024;
constexpr long kStallSeconds = 30;

constexpr long kMaxRedirects = 8;
constexpr long kMaxConnectionsToAHost = 6;
constexpr long kMaxConnections = 32;
constexpr uint64_t kMaxBodyBytes = uint64_t{1} << 30;
constexpr const char* kTooLarge = "larger than 1 GiB";  ///< Why a body longer than kMaxBodyBytes is refused.
constexpr const char* kCannotWrite = "cannot write a temporary file";
constexpr const char* kProtocols = "http,https";

struct CurlFunctions {
  // Has to stay the first member: the initialisers below look their functions up in it.
  SharedLibrary library{"libcurl.so.4"};
  decltype(&curl_easy_cleanup) easyCleanup = library.Find("curl_easy_cleanup");
  decltype(&curl_easy_getinfo) easyGetinfo = library.Find("curl_easy_getinfo");
  decltype(&curl_easy_init) easyInit = library.Find("curl_easy_init");
  decltype(&curl_easy_setopt) easySetopt = library.Find("curl_easy_setopt");
  decltype(&curl_easy_strerror) easyStrerror = library.Find("curl_easy_strerror");
  decltype(&curl_multi_add_handle) multiAddHandle = library.Find("curl_multi_add_handle");
  decltype(&curl_multi_cleanup) multiCleanup = library.Find("curl_multi_cleanup");
  decltype(&curl_multi_info_read) multiInfoRead = library.Find("curl_multi_info_read");
  decltype(&curl_multi_init) multiInit = library.Find("curl_multi_init");
  decltype(&curl_multi_perform) multiPerform = library.Find("curl_multi_perform");
  decltype(&curl_multi_poll) multiPoll = library.Find("curl_multi_poll");
  decltype(&curl_multi_remove_handle) multiRemoveHandle = library.Find("curl_multi_remove_handle");
  decltype(&curl_multi_setopt) multiSetopt = library.Find("curl_multi_setopt");
  decltype(&curl_multi_strerror) multiStrerror = library.Find("curl_multi_strerror");
};

const CurlFunctions& Curl() {
  static const CurlFunctions functions;
  return functions;
}

/// Scenes write URLs as they write paths: with backslashes, blanks and any letters.
std::string EscapeUrl(std::string_view url) {
  std::string escaped;
  for (const unsigned char c : url) {
    // A '%' passes through, so what is escaped already stays as it is: "a\b c%20d" becomes
    // "a/b%20c%20d". Bytes above '~' are escaped one by one, which turns a UTF-8 "é" into
    // "%C3%A9".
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
    Curl().multiSetopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsToAHost);
    Curl().multiSetopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
  }
  ~Session() { Curl().multiCleanup(multi); }

  CURLM* multi = Curl().multiInit();
};

// What a transfer needs only while it runs. Curl keeps pointers to it and to its error buffer, so
// it must not move.
struct HttpTransfer::Request {
  Request(CURLM* owner, const FilePath& path) : multi(owner), file(path) {}
  ~Request() {
    Curl().multiRemoveHandle(multi, easy);
    Curl().easyCleanup(easy);
  }

  /// Not before there is something to write, or a long queue would use up the process's descriptors.
  bool OpenFile() { return opened = opened || file.Open(FileWriter::Mode::CreateAlways); }

  static size_t Receive(char* bytes, size_t, size_t count, void* request) {
    Request& self = *static_cast<Request*>(request);
    self.received += count;
    // Checked before writing, so the file never grows past the limit: 1073741824 bytes still pass,
    // and one more ends the transfer.
    if (self.received > kMaxBodyBytes) return self.Refuse(kTooLarge);
    if (!self.OpenFile() || !self.file.Write({bytes, count})) return self.Refuse(kCannotWrite);
    return count;
  }

  /// Ends the transfer for a reason that curl could tell only as a failure to write.
  size_t Refuse(const char* reason) {
    refusal = reason;
    // Taking fewer bytes than curl handed over makes it abort the transfer.
    return 0;
  }

  CURLM* multi;
  CURL* easy = Curl().easyInit();
  FileWriter file;
  bool opened = false;
  uint64_t received = 0;
  const char* refusal = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

HttpTransfer::HttpTransfer() = default;
HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Finish(std::string error) {
  // An empty body may never reach Receive, so the file is made here if need be. With an error
  // neither call runs, which also lets Start finish a transfer that has no request yet.
  if (error.empty() && !(request_->OpenFile() && request_->file.Close())) error = kCannotWrite;
  outcome_ = std::move(error);
  request_.reset();
}

HttpClient::HttpClient(std::string userAgent) : userAgent_(std::move(userAgent)) {}
HttpClient::~HttpClient() = default;

std::unique_ptr<HttpTransfer> HttpClient::Start(const std::string& url, const FilePath& file) {
  std::unique_ptr<HttpTransfer> transfer(new HttpTransfer);
  // Comes before the session and the request, whose initialisers already call curl.
  if (!Curl().library.IsComplete()) {
    transfer->Finish("libcurl is not installed");
    return transfer;
  }

  if (!session_) session_ = std::make_unique<Session>();
  transfer->request_ = std::make_unique<HttpTransfer::Request>(session_->multi, file);
  HttpTransfer::Request& request = *transfer->request_;
  if (!request.easy || file.IsEmpty()) {
    transfer->Finish(request.easy ? "cannot make a temporary file" : "out of memory");
    return transfer;
  }

  CURL* easy = request.easy;
  // Curl copies this string, so the temporary may go at once.
  Curl().easySetopt(easy, CURLOPT_URL, EscapeUrl(url).c_str());
  Curl().easySetopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
  Curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
  // Keeps a redirect from leading to another scheme, such as that of local files.
  Curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  Curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easySetopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Makes a status of 400 or more a failure, so that an error page is not kept as the file.
  Curl().easySetopt(easy, CURLOPT_FAILONERROR, 1L);
  Curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  Curl().easySetopt(easy, CURLOPT_TIMEOUT, kTransferSeconds);
  Curl().easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  Curl().easySetopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  Curl().easySetopt(easy, CURLOPT_ERRORBUFFER, request.error);
  Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::Request::Receive);
  Curl().easySetopt(easy, CURLOPT_WRITEDATA, &request);
  // Lets Poll find the transfer again from curl's handle.
  Curl().easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (const CURLMcode code = Curl().multiAddHandle(session_->multi, easy)) transfer->Finish(Curl().multiStrerror(code));
  return transfer;
}

void HttpClient::Poll(int32_t timeoutMilliseconds) {
  if (!session_) return;
  int count = 0;
  if (timeoutMilliseconds > 0) Curl().multiPoll(session_->multi, nullptr, 0, timeoutMilliseconds, nullptr);
  Curl().multiPerform(session_->multi, &count);

  while (const CURLMsg* message = Curl().multiInfoRead(session_->multi, &count)) {
    HttpTransfer* transfer = nullptr;
    Curl().easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    const char* finalUrl = nullptr;
    Curl().easyGetinfo(message->easy_handle, CURLINFO_EFFECTIVE_URL, &finalUrl);
    transfer->finalUrl_ = SafeView(finalUrl);
    // Read before Finish, which removes the handle and so invalidates the message.
    const CURLcode code = message->data.result;
    const HttpTransfer::Request& request = *transfer->request_;
    const char* detail = request.refusal ? request.refusal : request.error;
    // The refusal goes first, then curl's detailed text, then its general one for the code. Finish
    // takes the text by value, so it is copied before the request and its buffer go.
    transfer->Finish(code == CURLE_OK ? "" : *detail ? detail : Curl().easyStrerror(code));
  }
}

}  // namespace dioramix
