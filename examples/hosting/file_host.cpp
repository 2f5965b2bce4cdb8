// A host that loads a scene file with the pictures and models that it names, runs string commands on it, draws one
// frame and prints a pixel of it and every error that it heard. docs/hosting.md explains it.
//
//   file_host SCENE X Y [COMMAND...]
//
// It prints "= RESULT" for each command, "= RRGGBB" for the pixel, and "! NAME TEXT" for each error that it heard,
// and ends with 1 if it heard one.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/component_object.h"
#include "host/component_interfaces.h"
#include "host/exports.h"
#include "imaging/device_context.h"
#include "media/reader_interfaces.h"
#include "outside/jpeg/jpeg_reader.h"
#include "outside/mesh/gltf_reader.h"
#include "outside/normals/smooth_normals.h"
#include "outside/rasterizer/rasterizer.h"
#include "outside/streaming/data_source.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "scene/normal_generator.h"

using namespace dioramix;

namespace {

/// The outside components that a scene asks for by class id or class path, beyond the rasterizer.
struct OutsideClass {
  Guid id;                ///< All zeros for one asked for only by path.
  std::string_view path;  ///< Empty for one asked for only by id.
  CreatorFunction creator;
};
constexpr OutsideClass kOutsideClasses[] = {
    {kJpegReaderClassId, kJpegReaderPath, CreateJpegReader},  // pictures: textures, panoramas, image streams
    {IStreamDataSource::kId, {}, CreateStreamDataSource},     // the files that the readers take, by RequestUrl
    {{}, "Classes/Kalore/Klr3Reader", CreateGltfReader},      // models of mesh streams
    {{}, INormalGenerator::kClassPath, CreateNormalGenerator},
};

/// A local path for a URL that the library asks for: a "file:" URL or a path as the scene gives it.
FilePath ToLocalPath(std::string_view url) {
  FilePath path;
  if (!path.SetFromUrl(url)) path.Set(url);
  return path;
}

/// Manager, services, site, downloader and registrar in one object. It reads every file from disk.
class Host : public Implements<Host, IClassRegistrar, IComponentMgr, IHostServices, IHostSite, IMessageHandler,
                               IQueryService, IDownloader> {
 public:
  /// Keeps each line of an error as "NAME LINE".
  void Hear(std::string_view name, std::string_view text) {
    for (size_t end; !text.empty(); text.remove_prefix(end == text.npos ? text.size() : end + 1)) {
      end = text.find_first_of("\r\n");
      const std::string_view line = text.substr(0, end);
      if (line.find_first_not_of(' ') != line.npos) heard_.push_back(std::string(name) + ' ' + std::string(line));
    }
  }
  const std::vector<std::string>& GetHeard() const { return heard_; }

  /// Whether a request waits for an answer.
  bool IsBusy() const { return !answers_.empty(); }
  /// Whether the downloader has answered for a scene file, whether it was there or not.
  bool HasAnsweredScene() const { return scenesAnswered_ > 0; }
  /// Whether the site was asked for a Draw since the last one; the second takes the request.
  bool IsPaintAsked() const { return needsPaint_; }
  bool TakePaintRequest() { return std::exchange(needsPaint_, false); }

  /// Answers the requests made before this frame. The library never hears from inside its own call.
  void Deliver() {
    for (auto waiting = std::exchange(answers_, {}); !waiting.empty(); waiting.pop_front()) waiting.front()();
  }

  // ---- Classes: the library's own, which it registers, and the outside components.
  ResultCode RegisterClass(const Guid& classId, std::string_view classPath) override {
    classes_.emplace(classPath, classId);
    return kOk;
  }
  ResultCode UnregisterClass(const Guid&) override { return kOk; }

  ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) override {
    for (const OutsideClass& outside : kOutsideClasses) {
      if (outside.path == classPath) return Make(outside.creator, iid, out);
    }
    const auto found = classes_.find(classPath);
    return found == classes_.end() ? kNotFound : CreateInstanceById(found->second, iid, out);
  }
  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override {
    for (const OutsideClass& outside : kOutsideClasses) {
      if (outside.id == classId && classId != Guid()) return Make(outside.creator, iid, out);
    }
    return Make(KLRGetCreatorFunction(&classId), iid, out);
  }
  ResultCode CreateComponentByName(std::string_view name, uint32_t, ComPtr<IUnknown>& out) override {
    out = name == "IRasterizer3d" || name == "IRasterizerMMX3d" ? RunCreator(CreateRasterizer3d) : nullptr;
    return out ? kOk : kNotFound;
  }

  // ---- Files: the scene's own through the downloader, and those that it names through RequestUrl.
  ResultCode QueryService(const Guid& serviceId, const Guid& iid, void** out) override {
    return serviceId == IDownloader::kId ? QueryInterface(iid, out) : kNotFound;
  }
  ResultCode Download(std::string_view url, IDownloadCallback* callback) override {
    answers_.push_back([this, file = ToLocalPath(url), callback = ComPtr(callback)] {
      ++scenesAnswered_;
      if (!file.Exists()) {
        Hear(file.Str(), "no such file");  // The library tells only that the scene could not be had.
        return callback->OnDownload({.kind = DownloadNotice::Kind::Ended, .result = kNotFound});
      }
      callback->OnDownload({.kind = DownloadNotice::Kind::File, .path = file});
      callback->OnDownload({.kind = DownloadNotice::Kind::Complete});
    });
    return kDownloadPending;
  }
  ResultCode RequestUrl(std::string_view url, IHostCallback* listener) override {
    if (!listener) return kOk;
    answers_.push_back([this, file = ToLocalPath(url), listener = ComPtr(listener)] {
      if (!file.Exists()) {
        Hear(file.Str(), "no such file");
        return void(listener->Notify(kNotFound));
      }
      if (const auto text = Query<IHostCallbackText>(listener)) text->SetFile(file);
      listener->Notify(0);
    });
    return kOk;
  }

  // ---- Errors: load errors and the other texts that the library leaves with its host.
  bool HandleMessage(Word, MessageKind kind, Word id, Word data) override {
    if (kind != MessageKind::PostText) return false;
    Hear(id.Pointer<const char>(), data.Pointer<const char>());
    return true;
  }

  uint32_t GetVersion() override { return IDioramix::kMinimumHostVersion; }
  IHostSite* GetSite() override { return this; }
  void InvalidateRect(const Rect*, bool) override { needsPaint_ = true; }
  void RequestRedraw(const Rect*) override { needsPaint_ = true; }

  // All the rest may be refused or left empty.
  ResultCode RequestComponent(std::string_view, IComponentRequestSink*) override { return kNotFound; }
  ResultCode RequestClass(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode RequestClassById(const Guid&, IHostCallback*) override { return kNotFound; }
  ResultCode RequestModule(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode GetModule(std::string_view, ComPtr<IHostModule>&) override { return kNotFound; }
  ResultCode RunScript(std::string_view) override { return kNotFound; }
  IComponentRequestSink* GetRequestSink() override { return nullptr; }
  WindowHandle GetWindow() override { return WindowHandle::None; }
  String GetDocumentLocation() override { return {}; }
  String GetBaseLocation() override { return {}; }
  String GetSourceUrl() override { return {}; }
  String GetEnvironmentText(int32_t, int32_t) override { return {}; }
  FilePath GetModulePath() override { return {}; }
  void Tick() override {}

 private:
  ResultCode Make(CreatorFunction creator, const Guid& iid, void** out) {
    const ComPtr<IUnknown> object = RunCreator(creator);
    if (const auto client = Query<IKLRServiceClient>(object)) client->SetServices(this);
    return object ? object->QueryInterface(iid, out) : kNotFound;
  }

  std::map<std::string, Guid, std::less<>> classes_;
  std::deque<std::function<void()>> answers_;
  std::vector<std::string> heard_;
  int scenesAnswered_ = 0;
  bool needsPaint_ = true;
};

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
/// Enough for any scene that comes to rest; one that never does is drawn as it is then.
constexpr int kMostFrames = 1000;

void Play(Host& host, std::string_view scene, int32_t x, int32_t y, std::span<char*> commands) {
  std::vector<uint32_t> pixels(kWidth * kHeight);
  SurfaceDesc surface;
  surface.Init(pixels.data(), kWidth * sizeof(uint32_t), kWidth, kHeight, 32);
  const Rect view = surface.GetBounds();

  const ComPtr<IHostedComponent> component = host.Create<IHostedComponent>(class_id::kDioramix);
  const ComPtr<IDrawTarget> target = Query<IDrawTarget>(component);
  Query<IHostConnect>(component)->SetHost(&host);
  target->SetRect(view);
  target->SetOption(DrawOption::Offscreen, false);  // There is no page to draw over.

  const auto frame = [&] {
    host.Deliver();
    component->IdleTick();
    if (host.TakePaintRequest()) target->Draw(DeviceContext(surface), view, &view, {});
  };
  const auto execute = [&](std::string_view command) {
    std::array<char, ICommandTarget::kResultSize> result{};
    Query<ICommandTarget>(component)->ExecuteCommand(command, result);
    return std::string(result.data());
  };

  frame();  // The first draw makes the rasterizer, without which nothing loads.
  execute("LoadKLX(" + std::string(scene) + ")");
  // The next tick asks the downloader for the file, and the tick that follows the answer, in the same frame, reads it:
  // then its objects are there to take commands, and its errors have been heard.
  for (int count = 0; !host.HasAnsweredScene() && count < kMostFrames; ++count) frame();

  for (const char* command : commands) std::printf("= %s\n", execute(command).c_str());
  // A command's change asks for its paint in the next tick, not at once, so there is always one more frame. The
  // pictures and models that the scene names come in later frames; then refinement runs to its end.
  for (int count = 0; count == 0 || ((host.IsBusy() || host.IsPaintAsked()) && count < kMostFrames); ++count) frame();

  std::printf("= %06X\n", pixels[y * kWidth + x] & 0xFFFFFF);  // The top byte means nothing.
  Query<IHostConnect>(component)->SetHost(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t x = argc >= 4 ? std::atoi(argv[2]) : -1;
  const int32_t y = argc >= 4 ? std::atoi(argv[3]) : -1;
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
    std::fprintf(stderr, "usage: file_host SCENE X Y [COMMAND...], X below %d and Y below %d\n", kWidth, kHeight);
    return 2;
  }
  // A clock that moves only when told to, so that every run prints the same pixel.
  UseVirtualClock();
  const ComPtr<Host> host = MakeObject<Host>();
  // What the library would show the user in a box, such as a file that is not XML, comes here instead.
  SetMessageBoxHandler([&](std::string_view caption, std::string_view text) { host->Hear(caption, text); });

  KLRRegisterComponent(host.Get());
  Play(*host, argv[1], x, y, {argv + 4, argv + argc});
  KLRUnregisterComponent(host.Get());
  SetMessageBoxHandler({});

  for (const std::string& line : host->GetHeard()) std::printf("! %s\n", line.c_str());
  return host->GetHeard().empty() && KLRCanUnloadNow() ? 0 : 1;
}
