// The hosting page lists every request that the library makes of a host, and what it asks next when one is refused.
// Here a host that writes each request down plays the examples and a scene that asks for the rest, once answering
// all and once refusing every outside component, and what it heard must be that list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "foundation/cpu.h"
#include "host/rasterizer_names.h"
#include "imaging/device_context.h"
#include "loader/decompressor.h"
#include "media/reader_interfaces.h"
#include "scene/scene.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix {
namespace {

namespace fs = std::filesystem;
using Requests = std::set<std::string>;

/// The ids that the library asks for beyond its own classes, by the names that the installed headers give them.
const std::vector<std::pair<Guid, std::string>> kIdNames = {
    {kJpegReaderClassId, "kJpegReaderClassId"},           {IStreamDataSource::kId, "IStreamDataSource::kId"},
    {IStreamCodecClass::kId, "IStreamCodecClass::kId"},   {IKLRCursors::kId, "IKLRCursors::kId"},
    {ISceneDecompressor::kId, "ISceneDecompressor::kId"}, {IDownloader::kId, "IDownloader::kId"},
    {IComponentList::kId, "IComponentList::kId"},         {IDetachService::kId, "IDetachService::kId"},
    {ILoadFindings::kId, "ILoadFindings::kId"},
};

std::string Quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

/// Writes down every request, as the page words it. It answers as the player does, or refuses all but the library's
/// own classes, its own services and the rasterizers that every processor can run.
class RecordingHost : public SceneHost {
 public:
  /// Relative URLs resolve against the examples.
  RecordingHost(ComPtr<ClassCatalog> classes, bool refusing)
      : SceneHost(classes, {.documentUrl = FilePath(fs::absolute("examples/page.html").native()).ToUrl().Str()}),
        classes_(std::move(classes)),
        refusing_(refusing) {}

  Requests requests;

  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override {
    const auto answer = [&] { return SceneHost::CreateInstanceById(classId, iid, out); };
    return IsLibraryClass(classId) ? Quietly(answer) : Answer("CreateInstanceById(" + NameOf(classId) + ")", answer);
  }
  ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) override {
    const auto answer = [&] { return SceneHost::CreateInstanceByPath(classPath, iid, out); };
    return IsLibraryClass(classPath) ? Quietly(answer)
                                     : Answer("CreateInstanceByPath(" + Quoted(classPath) + ")", answer);
  }
  ResultCode CreateComponentByName(std::string_view name, uint32_t minimumVersion, ComPtr<IUnknown>& out) override {
    const auto answer = [&] { return SceneHost::CreateComponentByName(name, minimumVersion, out); };
    const std::string request = "CreateComponentByName(" + Quoted(name) + ")";
    const bool plainRasterizer = name == kPlainRasterizers.name3d || name == kPlainRasterizers.name2d;
    if (plainRasterizer && noting_) requests.insert(request);
    return plainRasterizer ? Quietly(answer) : Answer(request, answer);
  }
  ResultCode GetModule(std::string_view name, ComPtr<IHostModule>& module) override {
    return Answer("GetModule(" + Quoted(name) + ")", [&] { return SceneHost::GetModule(name, module); });
  }
  ResultCode QueryService(const Guid& serviceId, const Guid& iid, void** out) override {
    const auto answer = [&] { return SceneHost::QueryService(serviceId, iid, out); };
    // Without a downloader, no scene would load.
    const bool own = serviceId == KLRScene::kServiceId || serviceId == IDownloader::kId;
    if (serviceId == IDownloader::kId && noting_) requests.insert("QueryService(IDownloader::kId)");
    return own ? Quietly(answer) : Answer("QueryService(" + NameOf(serviceId) + ")", answer);
  }
  // Requests that follow a refusal are refused in turn.
  ResultCode RequestComponent(std::string_view name, IComponentRequestSink*) override {
    return Answer("RequestComponent(" + Quoted(name) + ")", [] { return kNotFound; });
  }
  ResultCode RequestClass(std::string_view classPath, IHostCallback*) override {
    return Answer("RequestClass(" + Quoted(classPath) + ")", [] { return kNotFound; });
  }
  ResultCode RequestClassById(const Guid& classId, IHostCallback*) override {
    return Answer("RequestClassById(" + NameOf(classId) + ")", [] { return kNotFound; });
  }
  ResultCode RequestModule(std::string_view name, IHostCallback*) override {
    return Answer("RequestModule(" + Quoted(name) + ")", [] { return kNotFound; });
  }

  /// A refusing host has nothing installed.
  int32_t GetCount() override { return refusing_ ? 0 : SceneHost::GetCount(); }

 private:
  /// Writes the request down, and refuses it or has the player answer it; what the player asks of itself on the way is
  /// none of the library's.
  template <class Reply>
  ResultCode Answer(std::string request, Reply answer) {
    if (!noting_) return answer();
    requests.insert(std::move(request));
    return refusing_ ? kNotFound : Quietly(answer);
  }
  template <class Reply>
  ResultCode Quietly(Reply answer) {
    const bool noting = std::exchange(noting_, false);
    const ResultCode result = answer();
    noting_ = noting;
    return result;
  }

  static std::string NameOf(const Guid& id) {
    const auto found = std::ranges::find(kIdNames, id, &std::pair<Guid, std::string>::first);
    return found == kIdNames.end() ? "an unnamed id" : found->second;
  }
  /// Those that KLRRegisterComponent told the host of, which it answers with KLRGetCreatorFunction.
  bool IsLibraryClass(const Guid& id) const {
    return std::ranges::any_of(classes_->GetEntries(), [&](const auto& e) { return e.classId == id && IsOwn(e); });
  }
  bool IsLibraryClass(std::string_view path) const {
    return std::ranges::any_of(classes_->GetEntries(), [&](const auto& e) { return e.name == path && IsOwn(e); });
  }
  static bool IsOwn(const ClassCatalog::Entry& entry) { return entry.creator == KLRGetCreatorFunction(&entry.classId); }

  ComPtr<ClassCatalog> classes_;
  const bool refusing_;
  bool noting_ = true;
};

/// Loads each scene into a component of its own, as a host would, over a page, and plays it for two seconds.
Requests Play(const std::vector<std::string>& sceneUrls, bool refusing) {
  ScopedVirtualClock clock;
  const ComPtr<RecordingHost> host = MakeObject<RecordingHost>(testing::MakeClassCatalog(), refusing);
  std::vector<uint32_t> pixels(64 * 64);
  SurfaceDesc surface;
  surface.Init(pixels.data(), 64 * sizeof(uint32_t), 64, 64, 32);
  const Rect view = surface.GetBounds();

  for (const std::string& url : sceneUrls) {
    const ComPtr<IHostedComponent> component = host->Create<IHostedComponent>(class_id::kDioramix);
    const ComPtr<IDrawTarget> target = Query<IDrawTarget>(component);
    Query<IHostConnect>(component)->SetHost(host.Get());
    target->SetRect(view);
    target->Draw(DeviceContext(surface), view, &view, DrawFlag::PageRepainted);
    std::array<char, ICommandTarget::kResultSize> result{};
    Query<ICommandTarget>(component)->ExecuteCommand("LoadKLX(" + url + ")", result);
    for (int tick = 0; tick < 100; ++tick) {
      AdvanceVirtualClock(20);
      host->DeliverCallbacks(true);
      component->IdleTick();
      target->Draw(DeviceContext(surface), view, &view, {});
    }
    Query<IHostConnect>(component)->SetHost(nullptr);
    host->Close();
  }
  return host->requests;
}

/// The page's list as this processor makes it. One that cannot run the faster rasterizers asks for the plain ones
/// first, and so asks for nothing further when the faster ones would be refused.
Requests ForThisProcessor(const Requests& listed, bool followUps) {
  if (ChooseRasterizers(GetCpuInfo()).name3d != kPlainRasterizers.name3d) return listed;
  Requests made;
  for (const std::string& request : listed) {
    if (followUps && request.find("IRasterizer") != std::string::npos) continue;
    made.insert(std::regex_replace(request, std::regex("IRasterizerMMX"), "IRasterizer"));
  }
  return made;
}

Requests Without(const Requests& requests, const Requests& others) {
  Requests rest;
  std::ranges::set_difference(requests, others, std::inserter(rest, rest.end()));
  return rest;
}

/// The calls in backticks of a column of the page's table of requests.
Requests ReadPageColumn(size_t column) {
  std::ifstream page("docs/hosting.md");
  static const std::regex kCall(R"(`([A-Za-z]+\([^`]*\))`)");
  Requests listed;
  bool inSection = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with("## ")) inSection = line == "## What the library asks of a host";
    if (!inSection || !line.starts_with("| ")) continue;
    size_t start = 0;
    for (size_t i = 0; i < column; ++i) start = line.find(" | ", start) + 3;
    const std::string cell = line.substr(start, line.find(" | ", start) - start);
    for (std::sregex_iterator call(cell.begin(), cell.end(), kCall), end; call != end; ++call)
      listed.insert((*call)[1]);
  }
  return listed;
}

class HostRequests : public ::testing::Test {
 protected:
  HostRequests() {
    for (const auto& entry : fs::directory_iterator("examples")) {
      if (entry.path().extension() == ".klx") scenes_.push_back(ToUrl(fs::absolute(entry.path())));
    }
    // What no example asks for: an animator of a class that a host may add, a record of what was seen, and a
    // compressed description, which is asked for whatever it holds.
    scenes_.push_back(ToUrl(folder_.Write("outside.klx", R"(<KLRScene Version="308">
  <KLRTimeElem Type="TYPE" Name="spin"/>
  <KLRAction Type="DataTrack"><Seen what="door"/></KLRAction>
</KLRScene>)")));
    // An empty gzip file, since the player tells of one so named that is no gzip before the loader asks for more.
    constexpr std::string_view kEmptyGzip("\x1F\x8B\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0", 20);
    scenes_.push_back(ToUrl(folder_.Write("packed.klz", std::string(kEmptyGzip))));
    std::sort(scenes_.begin(), scenes_.end());
  }

  static std::string ToUrl(const std::string& path) { return FilePath(path).ToUrl().Str(); }

  testing::ScratchFolder folder_;
  std::vector<std::string> scenes_;
};

// The first column holds what a host that answers every request is asked; the second what one that refuses them is
// asked beyond that.
TEST_F(HostRequests, AreThoseThatTheHostingPageLists) {
  const Requests answered = Play(scenes_, /*refusing=*/false);
  const Requests refused = Play(scenes_, /*refusing=*/true);
  const Requests listed = ForThisProcessor(ReadPageColumn(0), /*followUps=*/false);
  EXPECT_GT(listed.size(), 10u) << "the page's table was not found";
  // The player has no class of the scene's own TYPE, and so refuses that one itself.
  const Requests asked = Without(answered, {R"(RequestClass("Classes/Kalore/TYPE"))"});
  EXPECT_EQ(asked, listed);
  EXPECT_EQ(Without(refused, asked), ForThisProcessor(ReadPageColumn(1), /*followUps=*/true));
}

}  // namespace
}  // namespace dioramix
