/*
 * Follows a proxy animator from the loading of a scene text until the host answers its request for
 * the component's class. PatientServices collects the requests and leaves them open, so a test can
 * look at the waiting proxy first and then answer with Deliver or with a bare status. After a
 * delivery the component carries the name, target and properties, and the proxy passes its running
 * state on to it. The fixture swaps the scene's services before each test and puts the usual host
 * back afterwards.
 */
#include "animation/extern_animator.h"

#include "animation/base_animator.h"
#include "loader/loader_fixture.h"
#include "support/fake_services.h"

namespace dioramix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr std::string_view kFlarePath = "Classes/Kalore/KLRLensFlares";

class Flare : public Component<Flare, KLRBaseAnimator> {
 public:
  static PropertyRows Properties() { return {Row::Value<float>("glow"_cc, &Self::glow)}; }

  // The count stands first in the condition, so it goes up even when the answer is false.
  bool Tick(IRasterDevice*, float) override { return ++ticks > 0 && answer; }
  bool Render(IRasterDevice*, float, FramePass) override { return ++renders > 0 && answer; }

  float glow = 0;
  int32_t ticks = 0;
  int32_t renders = 0;
  bool answer = true;  ///< What Tick and Render give.
};

/// A host that takes every request for a class, and answers when it is told to.
class PatientServices : public FakeServices {
 public:
  // Reports kOk without notifying the callback, and holds a reference to it until Answer is
  // called.
  ResultCode RequestClass(std::string_view classPath, IHostCallback* callback) override {
    paths.emplace_back(classPath);
    waiting_.emplace_back(callback);
    return kOk;
  }

  void Answer(int32_t status) {
    // The list is emptied before the first call, so a request made from within Notify waits for
    // the next Answer, and no request is answered twice.
    for (const ComPtr<IHostCallback>& callback : std::exchange(waiting_, {})) callback->Notify(status);
  }

  void Deliver() {
    // The class has to be registered before the callbacks run, or the component could not be
    // created when they are told of success.
    AddClass(kFlarePath, CreateObject<Flare>);
    Answer(0);
  }

  std::vector<std::string> paths;

 private:
  std::vector<ComPtr<IHostCallback>> waiting_;
};

class ExternAnimatorTest : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    services = MakeObject<PatientServices>();
    scene->SetServices(services.Get());
  }

  void TearDown() override {
    // The scene gets its usual host back before the patient services are released and before the
    // base class tears down the rest.
    scene->SetServices(host.Get());
    services.Reset();
    LoaderFixture::TearDown();
  }

  bool Tick() { return scene->GetRootTimeBase()->Tick(nullptr, ++now_); }

  ComPtr<PatientServices> services;

 private:
  float now_ = 0;
};

TEST_F(ExternAnimatorTest, TheComponentTakesOverWhenItsClassComes) {
  ASSERT_EQ(LoadText(R"(<KLRInstance Name='sun'/>
      <KLRTimeElem Type='LensFlares' Name='flare' glow='2.5'><Target Name='sun'/></KLRTimeElem>)"),
            "");
  EXPECT_THAT(services->paths, ElementsAre(kFlarePath));
  const ComPtr<KLRExternAnimator> proxy = Find<KLRExternAnimator>("flare");
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->Tick(nullptr, 1));
  // Added while the class is still awaited, to see that properties set after loading move over as
  // well.
  proxy->AddProperty("mood"_cc, property_type::kInt);
  proxy->SetValue("mood"_cc, 7);

  services->Deliver();
  Flare* flare = Find<Flare>("flare");
  ASSERT_TRUE(flare);
  EXPECT_TRUE(proxy->GetName().IsEmpty());
  EXPECT_EQ(flare->GetTarget(0), Find("sun"));
  EXPECT_EQ(flare->GetValue<int32_t>("mood"_cc), 7);
  EXPECT_FALSE(flare->HasProperty("ecls"_cc));
  EXPECT_EQ(proxy->GetValue<float>("glow"_cc), 2.5f);
  EXPECT_TRUE(flare->IsRunning());

  Tick();
  EXPECT_EQ(flare->ticks, 1) << "it is in the tree once";
  proxy->SetRunning(false);
  EXPECT_FALSE(flare->IsRunning());
}

TEST_F(ExternAnimatorTest, ChangesOnlyWhenTheComponentAndTheChildrenBothDo) {
  LoadText("<KLRTimeElem Type='LensFlares' Name='flare'/>");
  const ComPtr<KLRExternAnimator> proxy = Find<KLRExternAnimator>("flare");
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->Tick(nullptr, 1)) << "no children";
  const auto child = MakeObject<Flare>();
  ASSERT_TRUE(proxy->AddChild(child.Get(), repository.Get()));

  // The undelivered cases come first, since a delivery cannot be taken back. In {true, false,
  // true} the component reports no change, so the result is false, yet the child must still be
  // ticked and rendered once.
  const struct {
    bool delivered;
    bool component;
    bool child;
  } cases[] = {
      {false, true, true}, {false, true, false}, {true, true, true},
      {true, true, false}, {true, false, true},  {true, false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    if (test.delivered && !proxy->GetExternal()) services->Deliver();
    Flare* flare = Find<Flare>("flare");
    ASSERT_EQ(flare != nullptr, test.delivered);
    if (flare) flare->answer = test.component;
    child->answer = test.child;
    const int32_t ticks = child->ticks;
    const bool changed = (!flare || test.component) && test.child;
    EXPECT_EQ(proxy->Tick(nullptr, 2), changed);
    EXPECT_EQ(proxy->Render(nullptr, 2, FramePass::Animate), changed);
    EXPECT_EQ(child->ticks, ticks + 1);
    // The child's two counts were equal before the calls, so the old number of ticks serves for
    // both.
    EXPECT_EQ(child->renders, ticks + 1);
    if (flare) {
      EXPECT_EQ(flare->renders, flare->ticks);
    }
  }
  // One tick for each of the four delivered cases.
  EXPECT_EQ(Find<Flare>("flare")->ticks, 4);
}

TEST_F(ExternAnimatorTest, UnnamedComponentsGetNamesOfTheirOwn) {
  LoadText("<KLRTimeElem Type='LensFlares'/><KLRTimeElem Type='KLR_QorLensFlares' On='0'/>");
  services->Deliver();
  ASSERT_EQ(scene->GetTimeChildCount(), 2);
  const IKLRTimeBase* first = scene->GetTimeChild(0);
  const IKLRTimeBase* second = scene->GetTimeChild(1);
  EXPECT_THAT(first->GetName().Str(), StartsWith("ExternAnimator"));
  EXPECT_NE(first->GetName().Str(), second->GetName().Str());
  EXPECT_TRUE(first->IsRunning());
  EXPECT_FALSE(second->IsRunning());
}

TEST_F(ExternAnimatorTest, AFailedOrLateAnswerChangesNothing) {
  // kOk changes nothing either, because no class has been registered by then.
  for (const int32_t status : {kNotFound, kOk}) {
    LoadText("<KLRTimeElem Type='LensFlares' Name='flare'/>");
    services->Answer(status);
    const KLRExternAnimator* proxy = Find<KLRExternAnimator>("flare");
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->GetExternal());
    EXPECT_TRUE(proxy->IsRunning());
  }
  // The scene is cleared while the request is open, so the answer reaches a callback whose
  // animator has already left the scene.
  LoadText("<KLRTimeElem Type='LensFlares' Name='late'/><ClearScene/>");
  services->Deliver();
  EXPECT_EQ(scene->GetTimeChildCount(), 0);
}

}  // namespace
}  // namespace dioramix::testing
