/*
 * Posts events and clicks into small scenes and reads from the script calls which state machines
 * took them, in what order, and which state they were left in. Two rules underlie many results:
 * the machine declared first is asked first and the others from the newest back, and an event
 * counts as handled once a machine without NeverHandle takes it. Later machines then need
 * IgnoreHandled to see it.
 */
#include "interaction/state_machine.h"

#include "interaction/event.h"
#include "interaction/played_scene.h"

namespace dioramix::testing {
namespace {

using StateMachineTest = PlayedScene;

TEST_F(StateMachineTest, FirstDeclaredComesFirstThenTheNewest) {
  const auto named = [](const std::string& name, const std::string& attributes) {
    return Interactor(Call("Go", name), "Name='" + name + "' " + attributes);
  };
  Load(named("a", "NeverHandle='1'") + named("b", "IgnoreHandled='1'") + named("c", "") + named("d", "") +
       named("e", "Collapsed='1'") + named("f", "Active='true'") + named("g", "Visible='1' Process='0'"));
  // a comes first and leaves the event unhandled; g has Process off, f does not count as active
  // with the value true, e is collapsed, d handles the event, c is passed over, and b takes
  // handled events too.
  EXPECT_EQ(Post("Go"), "a d b");
  Run("SetProperty(KLRInteractor.e,clps,0)");
  EXPECT_EQ(Post("Go"), "a e b");
  Run("SetProperty(KLRCameraNavi,proc,0)");
  EXPECT_EQ(Post("Go"), "a e b");
  Run("SetProperty(KLRCameraNavi,actv,0)");
  EXPECT_EQ(Post("Go"), "");
}

TEST_F(StateMachineTest, EmptyFlagAttributeCountsAsAbsent) {
  Load(Interactor(Call("Go", "one"), "Active='' Collapsed='0' NeverHandle='1'") +
       Interactor(Call("Go", "two"), "Process='' Visible='0'"));
  // one does not handle the event, so it is Visible='0' that keeps two silent; an empty Active
  // does not switch a machine off.
  EXPECT_EQ(Post("Go"), "one");
}

TEST_F(StateMachineTest, StateChoosesTheTransition) {
  // Event and start state joined give abc for each of the first three handlers, so a lookup that
  // ran the two names together would mix them up. A handler for the present state goes before one
  // without a state.
  Load(Interactor(Call("ab", "first", "StartState='c' EndState='bc'") +
                      Call("a", "second", "StartState='bc' EndState='Open'") + Call("abc", "third") +
                      Call("a", "anywhere"),
                  "Name='M'"));
  EXPECT_EQ(Get("M", "stat"), "c");
  EXPECT_EQ(Post("a"), "anywhere");
  EXPECT_EQ(Post("abc"), "third");
  EXPECT_EQ(Post("ab"), "first");
  EXPECT_EQ(Get("M", "stat"), "bc");
  EXPECT_EQ(Post("ab"), "");
  EXPECT_EQ(Post("a"), "second");
  EXPECT_EQ(Get("M", "stat"), "Open");
  Run("SetProperty(M,stat,c)");
  EXPECT_EQ(Post("ab"), "first");
}

TEST_F(StateMachineTest, BoundMachineTakesOnlyInputAimedAtItButEveryPostedEvent) {
  Load(Cubes() + Interactor("<Target Name='A'/><Target Name='B'/>" + Call("OnClick", "hit"), "Name='M'"));
  // Of the two targets the first counts, so the click on B is not for M.
  EXPECT_EQ(Run(Click("155 45")), "");
  EXPECT_EQ(Run(Click("45 45")), "hit");
  EXPECT_EQ(Post("MouseLeftClick"), "hit");
}

TEST_F(StateMachineTest, MachineBoundToAPartTakesInputAtThatPartOrAtNone) {
  const ComPtr<KLRStateMachine> machine = MakeObject<KLRStateMachine>();
  const ComPtr<KLREvent> event = MakeObject<KLREvent>();
  const ComPtr<IKLRComponent> target = MakeObject<KLRComponentImpl>();
  machine->SetSettings({.target = target, .targetPart = 2});
  event->SetName("MouseMove");
  event->SetFlag(EventFlag::Input, true);
  event->SetTarget(target.Get());
  for (const int32_t part : {2, KLREvent::kNoPart, 3, 0}) {
    event->SetPart(part);
    EXPECT_EQ(machine->Accepts(event.Get()), part == 2 || part == KLREvent::kNoPart) << part;
  }
}

TEST_F(StateMachineTest, EventWithAnErrorReachesOnlyMachinesThatIgnoreErrors) {
  // The third machine is newer than the second and so is asked before it; it is the error that
  // keeps it silent, not a handled event.
  Load(Interactor("<Go Action='KLRAssignProperty' Target='KLREvent::eror' Value='5'/>", "NeverHandle='1'") +
       Interactor(Call("Go", "told(KLREvent::eror)"), "IgnoreError='1'") + Interactor(Call("Go", "never")));
  EXPECT_EQ(Post("Go"), R"(told("5"))");
}

TEST_F(StateMachineTest, NumberedClicksCycleThroughTheInstancesClickIndex) {
  const std::string clicks = Call("OnClick", "zero", "ID='0'") + Call("OnClick", "one", "ID='1'");
  Load(Cubes(clicks, clicks + Call("OnExit", "left")));
  const std::string a = Click("45 45"), b = Click("155 45");
  EXPECT_EQ(Run(a + a + a), "zero one zero");
  EXPECT_EQ(Get("A", "clix"), "1");
  Run("SetProperty(A,clix,0)");
  EXPECT_EQ(Run(a), "zero");
  // B has three handlers, so its index runs 0, 1, 2, and the third click finds no handler with
  // that ID.
  EXPECT_EQ(Run(b + b + b), "zero one") << "another handler lengthens the cycle";
}

TEST_F(StateMachineTest, HandlersOfOneEventRunInOrderIfTheyAgreeOnTheEndState) {
  const std::string errors = Load(
      Interactor(Call("Go", "one", "StartState='s' EndState='t'") + Call("Go", "two", "StartState='s' EndState='t'") +
                     Call("Go", "odd", "StartState='s'") + Call("Go", "three", "StartState='s' EndState='t'"),
                 "Name='M'"));
  // odd names no end state and so disagrees with the first handler for the same event and state;
  // it is reported and left out, and the others run one after another.
  EXPECT_THAT(errors, ::testing::HasSubstr("odd - action name undefined"));
  EXPECT_EQ(Post("Go"), "one two three");
  EXPECT_EQ(Get("M", "stat"), "t");
}

TEST_F(StateMachineTest, FailedActionDropsTheEventsDueWithIt) {
  // The assignment has no target and so fails. M stays in s, and Good, due at the same moment as
  // Bad, is dropped with it.
  Load(Interactor("<Bad Action='KLRAssignProperty' EndState='t'/>", "Name='M' StartState='s'") +
       Interactor(Call("Bad", "never") + Call("Good", "good")));
  EXPECT_EQ(Run("PostEvent(Bad)\nPostEvent(Good)\nPostEvent(Good,0.5)\n@wait 0.02"), "");
  EXPECT_EQ(Get("M", "stat"), "s");
  EXPECT_EQ(Run("@wait 0.5"), "good") << "what was not due yet still comes";
}

TEST_F(StateMachineTest, AssignmentToAMissingPropertyTakesTheTransitionAndPassesTheEventOn) {
  Load(Cubes() +
       Interactor("<Go Action='KLRAssignProperty' Target='A::none' Value='1' EndState='t'/>",
                  "Name='M' StartState='s'") +
       Interactor(Call("Go", "later"), "IgnoreHandled='1'"));
  EXPECT_EQ(Post("Go"), "later");
  EXPECT_EQ(Get("M", "stat"), "t");
  EXPECT_EQ(Get("A", "none"), "3");
}

TEST_F(StateMachineTest, DelayedEventsComeByTimeAndThenInTheOrderPosted) {
  Load(Interactor(Call("a", "a") + Call("b", "b") + Call("c", "c") + "<Relay Action='PostMessage' Message='c'/>"));
  EXPECT_EQ(Run("PostEvent(a,2)\nPostEvent(b,0.5)\nPostEvent(Relay,1)\nPostEvent(b,1)\nPostEvent(a,1)\n@wait 0.48"),
            "");
  EXPECT_EQ(Run("@wait 0.04"), "b");
  // Relay goes first and posts c, which is delivered before the b and a that were already waiting
  // for the same time.
  EXPECT_EQ(Run("@wait 0.5"), "c b a") << "what a delivery posts comes next if it is due";
  EXPECT_EQ(Run("@wait 1"), "a");
  EXPECT_EQ(Run("PostEvent(a)\nPostEvent(b,-5)\nPostEvent(c,-0.5)\n@wait 0.02"), "b c a") << "the past comes first";
}

TEST_F(StateMachineTest, HandlerThatPostsItsOwnEventTwiceHangsNothing) {
  // Each delivery posts two more that were due a second ago, ahead of anything posted now, so the
  // queue never empties by itself. A click has to get through all the same.
  const std::string again = "<Again Action='PostMessage' Message='Again' Delay='-1'/>";
  Load(Interactor(again + again) + Cubes(Call("OnClick", "alive")));
  Post("Again");
  EXPECT_EQ(Run("@wait 0.1\n" + Click("45 45")), "alive");

  const std::string never = "<Never Action='PostMessage' Message='Never' Delay='nan'/>";
  Load(Interactor(never + Call("Other", "other")));
  Post("Never");
  EXPECT_EQ(Run("PostEvent(Other)\n@wait 0.04"), "other") << "an event without a time holds back no other for long";
}

TEST_F(StateMachineTest, ActionMayRemoveTheTransitionThatRunsIt) {
  Load(Cubes() + "<KLRAction Name='Swap' Type='LoadKLXStr'><KLRScene>" +
       Interactor("<RemoveStates/>" + Call("OnClick", "new"), "Name='M'") + "</KLRScene></KLRAction>" +
       Interactor("<Target Name='A'/><OnClick Action='Swap'/>" + Call("Go", "old"), "Name='M'"));
  // The loaded scene names M again, so it empties the very machine whose handler is running. The
  // new handler must not see the click that brought it.
  EXPECT_EQ(Run(Click("45 45")), "");
  EXPECT_EQ(Post("Go"), "");
  EXPECT_EQ(Run(Click("155 45")), "new") << "the machine is unbound too";
}

TEST_F(StateMachineTest, ActionMayClearTheSceneThatRunsIt) {
  const std::string actions = "<KLRAction Name='Wipe' Type='LoadKLXStr'><KLRScene><ClearScene/>" +
                              Cubes(Call("OnClick", "fresh")) + Interactor(Call("Go", "fresh")) +
                              "</KLRScene></KLRAction><KLRAction Name='Tail'><JavaScript Func='tail'/></KLRAction>"
                              "<KLRAction Name='Both'><Wipe/><Tail/></KLRAction>";
  // Would take any event, even a handled one, that survived the clearing.
  const std::string later = Interactor(Call("Go", "stale") + Call("OnClick", "stale"), "IgnoreHandled='1'");
  const std::pair<std::string, std::string> cases[] = {
      {"Go", "PostEvent(Go)\nPostEvent(Go)\n@wait 0.1"},
      {"OnEnter", "@mouse move 45 45"},
      {"OnExit", "@mouse move 45 45\n@mouse move 155 45"},
      {"MouseLeftDown", "@mouse down 9 9 left\n@mouse up 9 9 left"},
      {"MouseLeftUp", Click("45 45")},
  };
  for (const auto& [tag, script] : cases) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(Load(actions + Cubes() + Interactor("<" + tag + " Action='Both' EndState='x'/>") + later), "");
    EXPECT_EQ(Run(script), "tail");
    EXPECT_EQ(Run(Click("45 45")), "fresh");
  }
}

TEST_F(StateMachineTest, PageMayClearTheSceneFromInsideACall) {
  const ScopedVirtualClock clock;
  std::optional<Player> page;
  std::string calls;
  PlayerSettings settings{.width = 200, .height = 150};
  settings.page.inlineXml = Cubes() + Interactor(Call("Go", "a") + Call("Go", "b(KLREvent::name)")) +
                            Interactor(Call("Go", "stale"), "IgnoreHandled='1'");
  settings.page.onMessage = [&](std::string_view, std::string_view call) {
    calls += call;
    // Runs while the first handler's action is still under way; b belongs to the same event and
    // would be called next.
    page->Execute("ClearScene");
  };
  page.emplace(MakeClassCatalog(), settings);
  page->Settle();
  page->Execute("PostEvent(Go)");
  page->Play(0.1);
  EXPECT_EQ(calls, "a") << "what is left of the old scene has no page";
}

}  // namespace
}  // namespace dioramix::testing
