#pragma once

// What the library asks of the program that hosts it. All of it is called on the host's own thread.

#include <cstdint>
#include <span>
#include <string_view>

#include "component/com_ptr.h"
#include "component/word.h"
#include "foundation/file_path.h"
#include "foundation/four_cc.h"
#include "foundation/rect.h"
#include "foundation/string.h"
#include "platform/window_message.h"

namespace dioramix {

// ---- Messages

/// The kinds of IMessageHandler::HandleMessage, each with its id and its data. A `Word` that carries a pointer is read
/// as the very type that the sender pointed at: the name and text of a PostText as `id.Pointer<const char>()` and
/// `data.Pointer<const char>()`, a String to fill as `data.Pointer<String>()`; a number as `Number()`.
enum class MessageKind : uint32_t {
  SetText = 1,              ///< A code; `String*`.
  SetInteger = 2,           ///< A code; `int32_t*` towards the component, the number itself towards the host.
  GetText = 10,             ///< A code; `String*` to fill.
  GetInteger = 11,          ///< A code; `int32_t*` to fill.
  GetTextByCode = 12,       ///< To the site: a code; `String*` to fill.
  GetTextByName = 13,       ///< To the site: the name of a value of the page, `const char*`; `String*` to fill.
  GetRect = 20,             ///< A code; `Rect*` to fill.
  SetRect = 21,             ///< To the component: a code; `Rect*`.
  SendScriptText = 21,      ///< To the site: the text, `const char*`; `String*` for an answer, or null.
  Forward = 30,             ///< Passed on from the component to the host unchanged.
  PostText = 32,            ///< A name, `const char*`; the text to store under it, `const char*`.
  GetLastText = 33,         ///< A name, `const char*`; `String*` to fill.
  GetAllTexts = 34,         ///< A name, `const char*`; `String*` to fill.
  ClearTexts = 35,          ///< A name, `const char*`.
  AbortDownload = 36,       ///< A URL or local path, `const char*`.
  FloatingDisplay = 10001,  ///< To the site: the floating display's window when it opens, null when it closes.
};

class IMessageHandler : public virtual IUnknown {
 public:
  static constexpr Guid kId{"4F59D9C1-F3AC-11D4-85D1-0010A4B9A2C3"};

  /// True if the message was handled.
  virtual bool HandleMessage(Word context, MessageKind kind, Word id, Word data) = 0;
};

/// The name under which load errors are posted to the host with MessageKind::PostText, each text one or more lines, and
/// the text of a description that cannot be had or read.
inline constexpr const char* kLoadErrorsName = "XMLErrors";
inline constexpr int32_t kLoadFailedCode = 1020;

// ---- Listeners, which the library implements

/// Hears how a request ended. Never called from inside the request.
class IHostCallback : public virtual IUnknown {
 public:
  static constexpr Guid kId{"0B8A6C31-5954-11D4-A5E9-00105AE20BF6"};

  /// `status` is 0 for success.
  virtual ResultCode Notify(int32_t status) = 0;
};

/// Told, before IHostCallback::Notify, where a fetched URL lies on disk.
class IHostCallbackText : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DED4E231-78B0-11D4-A5EC-00105AE20BF6"};

  virtual ResultCode SetFile(const FilePath& path) = 0;
};

/// Follows the host's fetching of a component.
class IComponentRequestSink : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DFDA1302-69F2-11D4-8EA9-0001031CB0AB"};

  virtual ResultCode OnRequestStarted(int32_t value) = 0;
  virtual ResultCode OnRequestStatus(int32_t status) = 0;
  virtual ResultCode OnRequestProgress(int32_t done, int32_t total) = 0;
  virtual ResultCode OnRequestComplete() = 0;
  virtual ResultCode OnRequestFailed(ResultCode code) = 0;
};

// ---- The host object: one for each scene component

/// A module of native code that is built into the host.
class IHostModule : public virtual IUnknown {
 public:
  static constexpr Guid kId{"5D0A7C42-31E6-4B8F-9C27-6E41A0D3B715"};

  using Entry = void (*)();

  /// The function of that name, to be cast to its real type; null if there is none.
  virtual Entry FindEntry(std::string_view name) = 0;
};

/// What every scene object may ask of the host.
class IHostServices : public virtual IUnknown {
 public:
  static constexpr Guid kId{"42FDB2A1-78A3-11D4-A5EC-00105AE20BF6"};

  /// Make an object of the library's or the host's classes and query it. A new object that answers
  /// IKLRServiceClient is given these services first.
  virtual ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) = 0;
  virtual ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) = 0;

  /// Ask for a class or module that is not there yet: refused at once with a failure, or `callback` hears later.
  virtual ResultCode RequestClass(std::string_view classPath, IHostCallback* callback) = 0;
  virtual ResultCode RequestClassById(const Guid& classId, IHostCallback* callback) = 0;
  virtual ResultCode RequestModule(std::string_view name, IHostCallback* callback) = 0;
  virtual ResultCode GetModule(std::string_view name, ComPtr<IHostModule>& module) = 0;

  /// Fetches a URL, which may be relative to the document, in the background. The host holds `listener` until it has
  /// called SetFile (on success, if the listener has it) and Notify. Without a listener the URL is only pinged.
  virtual ResultCode RequestUrl(std::string_view url, IHostCallback* listener) = 0;

  /// Called after each animation step.
  virtual void Tick() = 0;

  /// The two creation operations for an interface or class T; null on failure.
  template <class T>
  ComPtr<T> Create(std::string_view classPath) {
    return Query<T>(
        Obtain<IUnknown>([&](const Guid& iid, void** out) { return CreateInstanceByPath(classPath, iid, out); }));
  }
  template <class T>
  ComPtr<T> Create(const Guid& classId) {
    return Query<T>(
        Obtain<IUnknown>([&](const Guid& iid, void** out) { return CreateInstanceById(classId, iid, out); }));
  }
};

/// Answered by objects that want the host's services when the host makes them.
class IKLRServiceClient : public virtual IUnknown {
 public:
  static constexpr Guid kId{"1C4A59A1-6563-11D5-85D2-00E0299E6AD5"};

  virtual ResultCode SetServices(IHostServices* services) = 0;
};

/// The place on the page where a component is shown. It answers IMessageHandler too.
class IHostSite : public virtual IUnknown {
 public:
  static constexpr Guid kId{"8E3B61F0-7A54-4C19-B2D8-0F6C95E47A21"};

  static constexpr int32_t kUserAgentItem = 4;
  static constexpr int32_t kUserAgentKind = 2;
  /// The user's language as four hexadecimal digits; without it "0409", United States English, is assumed.
  static constexpr int32_t kLanguageItem = 5;

  /// The window that the component draws into.
  virtual WindowHandle GetWindow() = 0;

  /// Both ask for a later Draw of `area`, in window coordinates; null means everything.
  virtual void InvalidateRect(const Rect* area, bool erase) = 0;
  virtual void RequestRedraw(const Rect* area) = 0;

  /// A null String if the host has no such text.
  virtual String GetEnvironmentText(int32_t item, int32_t kind) = 0;

  /// The host's own program file.
  virtual FilePath GetModulePath() = 0;

  /// Hands a call to the page's script.
  virtual ResultCode RunScript(std::string_view text) = 0;
};

/// The host as its components' manager and as their environment. The same object answers IHostServices,
/// IMessageHandler, IServiceRegistry, INamedServices and IQueryService.
class IComponentMgr : public virtual IUnknown {
 public:
  static constexpr Guid kId{"ED175665-CCBE-4F8D-B2D1-4D53CBFBCC7B"};

  /// Borrowed; may be null.
  virtual IHostSite* GetSite() = 0;
  virtual IComponentRequestSink* GetRequestSink() = 0;

  /// Packed as a.b.c.d, with a in the top byte.
  virtual uint32_t GetVersion() = 0;

  /// The URLs of the page, of its base, and of the component's own source; each may be empty.
  virtual String GetDocumentLocation() = 0;
  virtual String GetBaseLocation() = 0;
  virtual String GetSourceUrl() = 0;

  /// Makes an installed component, such as "IRasterizer3d", of at least that packed version.
  virtual ResultCode CreateComponentByName(std::string_view name, uint32_t minimumVersion, ComPtr<IUnknown>& out) = 0;

  /// Has a component fetched: kOk, kRequestPending or kRequestQueued, or a failure. `sink` may be null.
  virtual ResultCode RequestComponent(std::string_view name, IComponentRequestSink* sink) = 0;
};

// ---- Services

class IServiceRegistry : public virtual IUnknown {
 public:
  static constexpr Guid kId{"04228AC1-634A-11D5-85D2-00E0299E6AD5"};

  /// Holds `object` under a name that begins with "Services/", and under a service id.
  virtual ResultCode RegisterService(std::string_view name, const Guid& serviceId, IUnknown* object) = 0;
  virtual ResultCode RevokeService(std::string_view name) = 0;
  virtual ResultCode RevokeAll() = 0;
};

class INamedServices : public virtual IUnknown {
 public:
  static constexpr Guid kId{"5BCF9581-6569-11D5-85D2-00E0299E6AD5"};

  /// Queries the service of that name for `iid`.
  virtual ResultCode FindService(std::string_view name, const Guid& iid, void** out) = 0;
};

class IQueryService : public virtual IUnknown {
 public:
  static constexpr Guid kId{"99260B11-4D8E-11D4-A5E6-00105AE20BF6"};

  /// Queries the service with that id for `iid`.
  virtual ResultCode QueryService(const Guid& serviceId, const Guid& iid, void** out) = 0;
};

/// The service whose id is that of its interface T; null if `provider` has none.
template <class T>
ComPtr<T> GetService(IUnknown* provider) {
  const ComPtr<IQueryService> services = Query<IQueryService>(provider);
  if (!services) return nullptr;
  return Obtain<T>([&](const Guid& iid, void** out) { return services->QueryService(iid, iid, out); });
}

// ---- Checking scenes

class ILoadFindings;

/// What a load leaves to be looked at once every load that the scene makes at start has settled: names that must
/// name something by then, and files that must be there.
class ILoadReview : public virtual IUnknown {
 public:
  static constexpr Guid kId{"6A1F0E52-93C4-4B7D-A8E1-2C5D7B90F3A6"};

  /// Tells `findings` of each that does not.
  virtual void Review(ILoadFindings& findings) = 0;
};

/// The service of a host that checks scenes: with it, each load tells what a description says that the loader does
/// not take as written. Without it a load costs what it always did.
class ILoadFindings : public virtual IUnknown {
 public:
  static constexpr Guid kId{"B3E84C17-5D02-4F6A-9E3B-71A0C4D8E295"};

  /// `file` is the path or URL that was loaded. `line` and `column` count from 1, columns in characters; 0 where it
  /// is the file as a whole. `text` reads "what was written: what the loader did instead".
  virtual void AddFinding(std::string_view file, uint32_t line, uint32_t column, std::string_view text) = 0;
  /// Held until the host reviews, after the loads have settled.
  virtual void AddReview(ILoadReview& review) = 0;
};

/// One report on a download. A download that succeeds gives File and then Complete; one that fails gives Ended alone,
/// with the failure in `result`.
struct DownloadNotice {
  enum class Kind {
    File = 1,      ///< `path` is where the file will lie.
    Complete = 3,  ///< The file is whole.
    Ended = 4,     ///< The request is over; it failed if `result` says so.
  };

  Kind kind = Kind::Ended;
  FilePath path;
  String url;  ///< With `path`: what the file's relative URLs resolve against. Empty for the URL that was asked for.
  ResultCode result = kOk;
};

/// Hears of one download. The host holds it until the download is over, and never calls it from inside Download.
class IDownloadCallback : public virtual IUnknown {
 public:
  static constexpr Guid kId{"2F9C4E17-B083-4D6A-8A51-C7D2E9304B68"};

  virtual void OnDownload(const DownloadNotice& notice) = 0;
};

/// A service.
class IDownloader : public virtual IUnknown {
 public:
  static constexpr Guid kId{"6CA95D21-862F-11D3-A84C-00104BF0FD49"};

  /// kOk or kDownloadPending once started.
  virtual ResultCode Download(std::string_view url, IDownloadCallback* callback) = 0;
};

struct InstalledComponent {
  String name;
  uint32_t version = 0;  ///< Packed as a.b.c.d.
};

/// A service: what the host has installed.
class IComponentList : public virtual IUnknown {
 public:
  static constexpr Guid kId{"98FF7D20-7795-11D4-9E18-0001031C7D25"};

  virtual int32_t GetCount() = 0;

  /// Borrowed; may be null.
  virtual const InstalledComponent* GetRecord(int32_t index) = 0;
};

/// An optional service, told when a component lets go of its host.
class IDetachService : public virtual IUnknown {
 public:
  static constexpr Guid kId{"A56EBD07-C83B-11D3-AB36-00609777D046"};

  virtual void ComponentDetached() = 0;
};

/// The pointer and its shapes. A host hands out the same object whenever it is asked to make one, by this id or by
/// kClassPath; without it no input reaches a scene.
class IKLRCursors : public virtual IUnknown {
 public:
  static constexpr Guid kId{"6472B7A0-7D37-11D4-85D1-0010A4D1C853"};
  static constexpr std::string_view kClassPath = "Classes/Kalore/KLRCursors";

  /// In view pixels; while an event is dispatched, that event's position.
  virtual void GetPosition(int32_t& x, int32_t& y) = 0;
  virtual void SetPosition(int32_t x, int32_t y) = 0;

  /// kOk if the pointer could be captured, which wrap mode needs.
  virtual ResultCode BeginCapture() = 0;
  virtual void EndCapture() = 0;

  /// In wrap mode the scene moves the pointer back from the view's edges, so that a drag never runs out of room.
  virtual void EnterWrapMode() = 0;
  virtual void LeaveWrapMode() = 0;

  /// Adds a two-colour shape. The masks hold one bit for each pixel, the leftmost in the top bit.
  virtual ResultCode AddCursor(std::string_view name, std::span<const uint8_t> andMask,
                               std::span<const uint8_t> xorMask, int32_t width, int32_t height, int32_t hotX,
                               int32_t hotY) = 0;

  /// Ids start at 1; 0 is the ordinary arrow and the answer for an unknown name.
  virtual int32_t FindCursor(std::string_view name) = 0;
  virtual void SetCursor(int32_t id) = 0;
};

// ---- What the exported functions are given

class IGlobalServices : public virtual IUnknown {
 public:
  static constexpr Guid kId{"016F6221-E3D6-4192-AC9E-B63854ECB3F9"};

  /// Borrowed; may be null. The library holds it until it is unloaded.
  virtual IComponentMgr* GetComponentManager() = 0;
};

class IClassRegistrar : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DFDA1301-69F2-11D4-8EA9-0001031CB0AB"};

  /// A class may come more than once, and under a second path.
  virtual ResultCode RegisterClass(const Guid& classId, std::string_view classPath) = 0;
  virtual ResultCode UnregisterClass(const Guid& classId) = 0;
};

/// A second kind of registrar, for entries that this library does not have.
class IClassRegistrar2 : public virtual IUnknown {
 public:
  static constexpr Guid kId{"EF14F419-4BBA-4F78-8BE0-8A744CBD119A"};
};

}  // namespace dioramix
