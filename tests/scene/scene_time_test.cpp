/*
 * Checks how a started scene runs time: what a step does around the elements in its time tree,
 * which time it works with, and what a reset takes away. A probe in the tree records what it sees
 * during a step, and a small host supplies the services. The fixture starts the scene with both in
 * place, and the virtual clock is moved by hand, so the expected times are known.
 */
#include <gmock/gmock.h>

#include <vector>

#include "animation/time_base.h"
#include "stage.h"
#include "support/fake_services.h"

namespace dioramix {
namespace {

/// Notes how the scene runs it, and leaves the device's clip in a mess.
class Probe : public Component<Probe, KLRTimeBase> {
 public:
  explicit Probe(KLRScene& scene) : scene_(scene) { SetFlag(TimeFlag::PreAnimator, true); }

  static PropertyRows Properties() {
    return {Row::Command("trgr"_cc, [](Probe& probe) { ++probe.triggers; })};
  }

  bool Tick(IRasterDevice* device, float) override {
    // Read during the step because the back buffer has its image then; the test finds it without
    // one afterwards.
    backBufferWidth = scene_.GetBackBuffer()->GetWidth();
    device->SetClipRect({});
    return true;
  }
  bool Render(IRasterDevice*, float, FramePass pass) override {
    passes.push_back(pass);
    return true;
  }

  int32_t backBufferWidth = 0;
  int32_t triggers = 0;
  std::vector<FramePass> passes;

 private:
  KLRScene& scene_;
};

/// Knows one named service.
class ServiceHost : public Implements<ServiceHost, FakeServices, INamedServices, IServiceRegistry> {
 public:
  ResultCode RegisterService(std::string_view, const Guid&, IUnknown* object) override {
    service = object;
    return kOk;
  }
  ResultCode RevokeService(std::string_view) override { return RevokeAll(); }
  // Revoking is registering null. Names are ignored, so revoking under any name drops whatever is
  // held.
  ResultCode RevokeAll() override { return RegisterService({}, {}, nullptr); }
  void Tick() override { ++ticks; }
  ResultCode FindService(std::string_view, const Guid& iid, void** out) override {
    return service ? service->QueryInterface(iid, out) : kNotFound;
  }

  ComPtr<IUnknown> service;
  int32_t ticks = 0;
};

/// The host has no cursors, so there is time but no input.
class StartedScene : public Stage {
 protected:
  StartedScene() {
    // Repository and services are set before the start, which fails without services.
    scene->SetRepository(repository.Get());
    scene->SetServices(host.Get());
    scene->StartInteraction();
    scene->AddTime(probe.Get());
  }
  ~StartedScene() override {
    // The probe holds the scene by a bare reference, so the scene is reset while both still exist.
    scene->ResetScene();
    repository->Clear();
  }

  ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  ComPtr<ServiceHost> host = MakeObject<ServiceHost>();
  ComPtr<Probe> probe = MakeObject<Probe>(*scene);
};

TEST_F(StartedScene, AStepRunsTheTimeTreeWithTheFrameInTheBackBuffer) {
  EXPECT_TRUE(scene->AdvanceFrame(device, FramePass::Animate, 1.5f));
  EXPECT_EQ(probe->backBufferWidth, kView.right);
  EXPECT_FALSE(scene->GetBackBuffer()->HasImage());
  EXPECT_EQ(device->GetClipRect(), kView);

  // Of these four passes one reaches the probe's Render, and none ticks the host, whose count
  // stays at the 1 of the Animate step.
  for (const uint8_t pass : {1, 2, 3, 4}) scene->AdvanceFrame(device, FramePass{pass});
  EXPECT_THAT(probe->passes, ::testing::ElementsAre(FramePass::Background));
  EXPECT_EQ(host->ticks, 1);

  // Without time elements the step reads neither the clock nor the host.
  EXPECT_TRUE(scene->RemoveTimeAt(0));
  EXPECT_FALSE(scene->AdvanceFrame(device, FramePass::Animate, 7.f));
  EXPECT_EQ(scene->GetFrameTime(), 1.5f);
  EXPECT_EQ(host->ticks, 1);
}

TEST_F(StartedScene, TheClockFollowsThePlatformOrTakesOneFixedStepForEachReading) {
  const float before = scene->SceneClock();
  AdvanceVirtualClock(250);
  EXPECT_FLOAT_EQ(scene->SceneClock() - before, 0.25f);

  scene->SetFixedTimeStep(0.5f);
  const float first = scene->SceneClock();
  scene->AdvanceFrame(device, FramePass::Animate, 7.f);
  EXPECT_EQ(scene->GetFrameTime(), 7);
  // The step that was given 7 took no reading, so this one is the next after `first` and lies one
  // fixed step later.
  scene->AdvanceFrame(device, FramePass::Animate);
  EXPECT_EQ(scene->GetFrameTime(), first + 0.5f);
}

TEST_F(StartedScene, TheHomeAnimatorTakesThePlaceOfAJumpHome) {
  probe->SetName("KLRCameraHome");
  scene->SetValue("orbd"_cc, 9.f);
  scene->CameraHome(/*reset=*/false, /*animate=*/true);
  // The probe is found by its name and triggered in place of the jump. As it moves nothing, the
  // distance stays at 9.
  EXPECT_EQ(probe->triggers, 1);
  EXPECT_EQ(scene->GetCamera()->GetOrbitDistance(), 9);
}

TEST_F(StartedScene, ResettingEmptiesItForANewStartAndRevokesOnlyItsOwnService) {
  const ComPtr<KLRScene> other = MakeObject<KLRScene>();
  // The first round leaves another scene registered, which the reset must not revoke; the second
  // registers this scene, whose entry must go. The checks at the top of the second round also
  // prove that a reset scene can start again.
  for (KLRScene* registered : {other.Get(), scene.Get()}) {
    EXPECT_EQ(repository->FindByNameAll("KLRRootAnimator"), scene->GetRootTimeBase());
    EXPECT_TRUE(scene->GetRootTimeBase()->IsRunning());
    AddCube(kRed)->SetName("Cube");
    scene->SetPanorama(MakeObject<KLRInstance3d>().Get());
    Paint();

    host->service = registered;
    scene->ResetScene();
    EXPECT_EQ(host->service == nullptr, registered == scene.Get());
    EXPECT_FALSE(scene->GetRootTimeBase() || scene->GetPanorama() || scene->GetRepository() || scene->GetInterpreter());
    EXPECT_FALSE(scene->DrawFrame(device));
    EXPECT_EQ(repository->FindByNameAll("Cube"), nullptr);

    // The reset let go of the repository, so it is given again; the services are not, and the
    // start works without that.
    scene->SetRepository(repository.Get());
    scene->StartInteraction();
  }
}

}  // namespace
}  // namespace dioramix
