/*
 * Follows scene files from the request to the moment they are loaded and retired, without a
 * network or a parser. The scene asks FetchingHost for a URL, and the host stores the listener
 * until the test calls Deliver(), which hands over a file path and a status. The scene then
 * creates a RecordingLoader through the class registry and lets it load the file. The loader and
 * the test callbacks write to one shared list, so a single comparison checks both what happened
 * and in which order.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "component/class_registry.h"
#include "scene/scene.h"
#include "scene/scene_load_listener.h"
#include "support/fake_services.h"

namespace dioramix {
namespace {

using ::testing::ElementsAre;

// Shared by all tests in the file, so the fixture clears it before each one.
std::vector<std::string> events;

/// Writes down what it is asked to load. "/clear.klx" resets the scene, as a file with a "ClearScene" element does.
class RecordingLoader : public Implements<RecordingLoader, IKLRLoadKLX> {
 public:
  bool Load(KLRScene* scene, const FilePath* path, std::string_view url, IUnknown*, String*) override {
    events.push_back(path->Str() + " in " + std::string(url));
    if (path->Str() == "/clear.klx") scene->ResetScene();
    // Runs inside Load, after the file has been noted, so a completion event comes directly after
    // its file.
    if (completion_) completion_();
    return true;
  }
  bool LoadText(KLRScene*, std::string_view, String*) override { return false; }
  void SetBaseUrl(std::string_view) override {}
  bool IsLoadDone() const override { return done_; }
  void SetLoadDone(bool done) override { done_ = done; }
  void SetCompletionCallback(std::function<void()> callback) override { completion_ = std::move(callback); }
  bool GetUserFlag() const override { return false; }
  void SetUserFlag() override {}

 private:
  bool done_ = false;
  std::function<void()> completion_;
};

class FetchingHost : public Implements<FetchingHost, FakeServices, IComponentMgr> {
 public:
  ResultCode RequestUrl(std::string_view url, IHostCallback* listener) override {
    // A refused request is not stored, so the indices passed to Deliver() count accepted requests
    // alone.
    if (url.ends_with("refused.klx")) return kFailed;
    urls.emplace_back(url);
    listeners.emplace_back(listener);
    return kOk;
  }
  String GetDocumentLocation() override { return document; }

  IHostSite* GetSite() override { return nullptr; }
  IComponentRequestSink* GetRequestSink() override { return nullptr; }
  uint32_t GetVersion() override { return 0; }
  String GetBaseLocation() override { return {}; }
  String GetSourceUrl() override { return {}; }
  ResultCode CreateComponentByName(std::string_view, uint32_t, ComPtr<IUnknown>&) override { return kNotFound; }
  ResultCode RequestComponent(std::string_view, IComponentRequestSink*) override { return kNotFound; }

  /// The host holds the listener no longer than it must.
  void Deliver(size_t request, std::string_view file, int32_t status = 0) {
    // A plain pointer, because the host's own reference may be dropped before the listener is
    // notified.
    IHostCallback* listener = listeners[request].Get();
    if (!file.empty()) As<IHostCallbackText>(listener)->SetFile(FilePath(file));
    // With a count above one somebody else keeps the listener alive. If the host holds the last
    // reference, it must keep it until Notify has returned.
    if (As<SceneLoadListener>(listener)->GetRefCount() > 1) listeners[request].Reset();
    listener->Notify(status);
  }

  String document;
  std::vector<std::string> urls;
  std::vector<ComPtr<IHostCallback>> listeners;
};

class PendingLoadsTest : public ::testing::Test {
 protected:
  static constexpr ClassRegistryEntry kClasses[] = {{"", class_id::kLoadKLX, CreateObject<RecordingLoader>}};

  PendingLoadsTest() {
    events.clear();
    ClassRegistry::Install({kClasses, {}});
    scene->SetServices(host.Get());
  }
  ~PendingLoadsTest() override { ClassRegistry::Install(library); }

  // Counts how often the scene reports progress or waiting work. The cap of 10 ends the loop when
  // a load at the front has not arrived, so a result of 10 means that the queue is stuck.
  int32_t RetireAll() {
    int32_t steps = 0;
    while (steps < 10 && scene->ProcessPendingLoads()) ++steps;
    return steps;
  }

  const ClassRegistry library = ClassRegistry::Get();
  ComPtr<FetchingHost> host = MakeObject<FetchingHost>();
  ComPtr<KLRScene> scene = MakeObject<KLRScene>();
};

TEST_F(PendingLoadsTest, ARelativePathIsJoinedToItsBaseUnlessTheHostHasADocument) {
  // An empty path succeeds without asking the host for anything, which is why three URLs are
  // recorded for four calls.
  EXPECT_TRUE(scene->OpenScenePath({}));
  EXPECT_TRUE(scene->OpenScenePath("a.klx", "http://x/dir/"));
  EXPECT_TRUE(scene->OpenScenePath("http://y/b.klx", "http://x/dir/"));
  host->document = "http://z/page.html";
  EXPECT_TRUE(scene->OpenScenePath("c.klx", "http://x/dir/"));
  EXPECT_THAT(host->urls, ElementsAre("http://x/dir/a.klx", "http://y/b.klx", "c.klx"));
}

TEST_F(PendingLoadsTest, FilesLoadAsTheyArriveAndRetireInOrder) {
  scene->OpenScenePath("a.klx");
  scene->OpenScenePath(
      "b.klx", "http://x/", [] { events.push_back("done"); }, [] { events.push_back("ready"); });
  // The second file arrives first and is loaded at once, yet it cannot retire before the first
  // one.
  host->Deliver(1, "/b");
  EXPECT_EQ(RetireAll(), 10) << "the first is still on its way";
  host->Deliver(0, "/a");
  EXPECT_EQ(RetireAll(), 2);
  // The text after "in" is the base URL as given, which is empty for the first file.
  EXPECT_THAT(events, ElementsAre("ready", "/b in http://x/", "done", "/a in "));
}

TEST_F(PendingLoadsTest, ALoadThatCannotFinishHoldsNothingUp) {
  EXPECT_FALSE(scene->OpenScenePath("refused.klx"));
  scene->OpenScenePath("failed.klx", {}, {}, [] { events.push_back("ready"); });
  scene->OpenScenePath("pathless.klx");
  // A nonzero status means failure: neither the ready callback nor the loader may run, but the
  // load must still retire.
  host->Deliver(0, "/failed", 1);
  host->Deliver(1, "");
  EXPECT_EQ(RetireAll(), 2);
  EXPECT_THAT(events, ElementsAre());
}

TEST_F(PendingLoadsTest, AFileMayClearTheSceneWhichCancelsTheOthers) {
  scene->OpenScenePath("clear.klx");
  scene->OpenScenePath("late.klx");
  // The scene is reset while it is still inside this file's load, so the pending list changes
  // under the running call.
  host->Deliver(0, "/clear.klx");
  host->Deliver(1, "/late.klx");

  scene->OpenScenePath("orphan.klx");
  scene.Reset();
  // Index 2 is still right, since delivered listeners are emptied but not removed from the list.
  // The listener now outlives its scene and must not touch it.
  host->Deliver(2, "/orphan.klx");
  EXPECT_THAT(events, ElementsAre("/clear.klx in "));
}

}  // namespace
}  // namespace dioramix
