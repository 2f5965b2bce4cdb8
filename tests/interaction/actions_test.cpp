/*
 * Scenes written as short descriptions are loaded, events are posted or the mouse is moved, and
 * the outcome is read back as script calls from `Run` and `Post` or as property text from `Get`.
 * What a test reads thus depends on every step before it since its last `Load`. Quoting is also
 * checked without a scene, by feeding code and values straight to `ScriptText`, and answers from
 * the host are checked through the host's log.
 */
#include "host/scripted_host.h"
#include "interaction/actions/script_quoting.h"
#include "interaction/played_scene.h"
#include "support/program.h"

namespace dioramix::testing {
namespace {

using ::testing::HasSubstr;
using ActionTest = PlayedScene;

// All seven actions answer the one event and run in the order written: B gets 1 2 3 only because
// A's `loc_` is assigned before it is copied. The `Mistyped` target in the middle must not stop
// the actions after it, which is why the last one, on A, is checked too.
TEST_F(ActionTest, WritesProperties) {
  Load(Cubes() + Interactor("<Set Action='KLSetProperty' Target='A' Property='mine' Type='klr_real' Value='2.50'/>"
                            "<Set Action='KLRAssignProperty' Target='A::loc_' Value='(klr_3dpt) 1 2 3'/>"
                            "<Set Action='KLRCopyProperty' Dest='B::loc_' Src='A::loc_'/>"
                            "<Set Action='KLRAssignProperty' Target='Mistyped::opac' Value='0'/>"
                            "<Set Action='Collapse' Target='B' Value='7'/>"
                            "<Set Action='KLRAssignProperty' Target='B::none' Value='1'/>"
                            "<Set Action='Collapse' Target='A'/>"));
  Post("Set");
  // The value is kept as a number, so the trailing zero of 2.50 is gone when it is read back.
  EXPECT_EQ(Get("A", "mine"), "2.5");
  ExpectPoint("B", "loc_", {1, 2, 3});
  // A Value of 7 reads back as 1, the same as the Collapse of A that gives no Value.
  EXPECT_EQ(Get("B", "clps"), "1");
  EXPECT_EQ(Get("B", "none"), "3") << "assigning adds no property";
  EXPECT_EQ(Get("A", "clps"), "1") << "assigning to a missing property does not end the list";
}

// The same pixel is read before and after the pointer enters the box there, so the second colour
// can only be right if the write to the material reaches the picture.
TEST_F(ActionTest, ChangeOfAMaterialIsShown) {
  Load(Cube("box", "r='1' g='0' b='0'", "<OnEnter Action='KLRSetProperty' Target='boxPaint::difc' Value='0 1 0'/>"));
  EXPECT_EQ(player->Run("@pixel 100 50\n@mouse move 100 50\n@pixel 100 50"), "= FF0000\n= 00FF00\n");
}

TEST_F(ActionTest, KeywordsControlAnimators) {
  Load("<KLRTimeElem Name='Spin' Type='TimeBase' On='0'/>" +
       Interactor("<Go Action='Start' Target='Spin'/><Halt Action='Stop' Target='KLRAnimator.Spin'/>"));
  Post("Go");
  EXPECT_EQ(Get("Spin", "runs"), "1");
  Post("Halt");
  EXPECT_EQ(Get("Spin", "runs"), "0");
}

// `level`, `other` and `path` are attributes of the calling handler, yet the list resolves them
// when it runs, and `KLRThat` in the list is the object that was clicked. The handler on A is the
// caller; the one on B shows what each kind of parameter turns into.
TEST_F(ActionTest, CalledListSeesItsCallersParametersAndObject) {
  Load(
      "<KLRAction Name='Fade'><KLRAssignProperty Target='KLRThat::opac' Value='level'/>"
      "<KLRAssignProperty Target='other::opac' Value='level'/><Collapse Target='path'/></KLRAction>"
      "<KLRCursor Name='Hand'><Mask AND='0,0,0,0,0,0,0,0' XOR='ff'/></KLRCursor>" +
      Cubes("<OnClick Action='Fade' level='0.5' other='B' path='KLRCamera::nope'/>",
            Call("OnClick", "f(own,cursor,object,n)",
                 "own='KLRThat::name' cursor='KLRCursor::Hand' object='KLRInstance.A' n='(klr_int) 3'")));
  // `KLRThat::name` inside a parameter stays text, while a cursor becomes a number, an object its
  // name, and the type hint before the 3 is dropped.
  EXPECT_EQ(Run(Click("155 45")), R"(f("KLRThat::name","1","A","3"))");
  Run(Click("45 45"));
  EXPECT_EQ(Get("A", "opac"), "0.5");
  EXPECT_EQ(Get("B", "opac"), "0.5");
}

// Arguments that name something are replaced by its quoted value: `A::loc_` becomes "-1 0 0". An
// unknown object leaves its argument as written, a missing property of a known object gives a
// syntax error text, and a call without its closing bracket yields nothing. The comma in 'a, b'
// does not split the argument.
TEST_F(ActionTest, BuildsScriptCalls) {
  const std::pair<std::string, std::string> cases[] = {
      {" Show( KLREvent::name, 'x', 12);", R"(Show("Go",'x',12);)"},
      {"f(A, A::loc_, Nothing::loc_, 'a, b')", R"(f("A","-1 0 0",Nothing::loc_,'a,b'))"},
      {"f(1,A::none,2)", "syntax error: f(1,A::none,2)A::none,2),2)"},
      {"f(1, 2", ""},
  };
  for (const auto& [text, call] : cases) {
    Load(Cubes() + Interactor(Call("Go", text)));
    EXPECT_EQ(Post("Go"), call) << text;
  }

  Load(Interactor("<Go Action='KLRVBScript' Func='f(KLREvent::text)'/>"));
  // After the event's name come its delay and then pairs of parameter name and value. VBScript has
  // no backslash escapes, so the quote inside the value is doubled.
  EXPECT_EQ(Post("Go,0,text,a\"b"), R"(f("a""b"))");
}

using HostValueTest = ComponentTest;

// What the host answers must not be looked up again: A exists in the scene, so a second pass over
// "A::name" would find a property to put there. An empty answer leaves the parameter's own text in
// the call.
TEST_F(HostValueTest, IsCopiedIntoAParameterAsAValueOnly) {
  Start();
  Execute(
      "<KLRScene><KLRInstance Name='A'/><KLRInteractor><Go Action='JavaScript' Func='f(v)' v='KLRHost::who'/>"
      "</KLRInteractor></KLRScene>");
  const std::pair<std::string, std::string> cases[] = {
      {"A::name", R"(f("A::name"))"},
      {"\");evil(\"", R"x(f("\");evil(\""))x"},
      {"", R"(f("KLRHost::who"))"},
  };
  for (const auto& [value, call] : cases) {
    host->baseHref = value;  // The answer to any name.
    Execute("PostEvent(Go)");
    Tick();
    EXPECT_THAT(host->TakeLog(), ::testing::Contains("script " + call));
  }
}

// The code before a value decides how it is written. In plain code it becomes a string of its own,
// unless it already is one complete literal: 'it\'s' is kept, but 'a\' is not, as its backslash
// takes the closing quote. Inside an open single-quoted string the added double quotes are plain
// characters and each single quote is escaped. In a template, a comment or after an ambiguous
// slash, punctuation is written in hex.
TEST(ScriptQuotingTest, NoValueEscapesFromItsString) {
  constexpr auto kJs = ScriptLanguage::JavaScript, kVb = ScriptLanguage::VBScript;
  const struct {
    ScriptLanguage language;
    std::string before, value;
    // Nothing where the value is refused: inside an open double-quoted string the added quotes
    // would end that string.
    std::optional<std::string> quoted;
  } cases[] = {
      {kJs, "f(", R"x(");evil("\)x", R"x("\");evil(\"\\")x"},
      {kJs, "f(", "a\nb\x01\xE2\x80\xA8'", R"("a\nb\x01\u2028'")"},
      {kJs, "f(", R"('it\'s')", R"('it\'s')"},
      {kJs, "f(", "'+evil()+'x'", "\"'+evil()+'x'\""},
      {kJs, "f(", R"('a\')", R"("'a\\'")"},
      {kJs, "f(", "'", R"("'")"},
      {kJs, "f('a,", "'evil'", R"("\'evil\'")"},
      {kJs, "f(\"a,", "evil", std::nullopt},
      {kJs, R"(f("\"",'\\',)", "'a'", "'a'"},
      {kJs, "f(`a,", "${evil}", R"("\x24\x7Bevil\x7D")"},
      {kJs, "f(/*,", "*/evil/*", R"("\x2A\x2Fevil\x2F\x2A")"},
      {kJs, "f(/'/,'a,", "'+evil+'", R"("\x27\x2Bevil\x2B\x27")"},
      {kVb, "f(", "'a\"\n'", R"("'a""" & Chr(10) & "'")"},
  };
  for (const auto& c : cases) {
    ScriptText script(c.language);
    script.AppendCode(c.before);
    EXPECT_EQ(script.AppendValue(c.value), c.quoted.has_value()) << c.value;
    // A refused value leaves the script exactly as it was, with no half-written piece.
    EXPECT_EQ(script.Str(), c.before + c.quoted.value_or(""));
  }
}

// The stored text is itself markup, and `what` in it is replaced by the event's text when the
// action runs. Each value would break or change the description if pasted in raw; even the tab
// would, as XML reads a raw tab in an attribute as a space.
TEST_F(ActionTest, StoredDescriptionTakesParametersAsValuesOnly) {
  Load(
      "<KLRAction Name='Make' Type='LoadKLXStr'><KLRScene><KLRInstance Name='Made'>"
      "<KLRProperty Name='note' Type='klr_str' Data='what'/></KLRInstance></KLRScene></KLRAction>" +
      Interactor("<Go Action='Make' what='KLREvent::text'/>"));
  for (const std::string value : {"x\"/><Odd/><a b=\"&", "'&lt;&#34;]]>--><?", "a\tb", "\xC3\xA9t\xC3\xA9"}) {
    (*player)->Execute("PostEvent(Go,0,text," + value + ")");
    Run("@wait 0.02");
    EXPECT_EQ(Get("Made", "note"), value);
  }
}

// Only the file that exists sends its message, after its delay of 1, so "lost" is not called. The
// two actions on the missing file come first to show that their failure does not keep the last one
// from loading.
TEST_F(ActionTest, LoadsAndPreloadsFilesBesideTheDocument) {
  const ScratchFolder folder;
  folder.Write("more.klx", "<KLRScene><KLRInstance Name='More'/></KLRScene>");
  Load("<KLRPreload Path='more.klx' Message='Fetched' Delay='1'/><KLRPreload Path='none.klx' Message='Lost'/>" +
           Interactor(Call("Lost", "lost") + "<Fetched Action='KLRPingURL' Path='none.klx'/>"
                                             "<Fetched Action='KLRLoadKLX' Path='none.klx'/>"
                                             "<Fetched Action='KLRLoadKLX' Path='more.klx'/>"),
       folder.Path());
  EXPECT_NE(Get("More", "name"), "More");
  EXPECT_EQ(Run("@wait 1.1\n@settle"), "");
  EXPECT_EQ(Get("More", "name"), "More");
}

TEST_F(ActionTest, ParametersThatArePathsAreTakenFromTheDocumentsFolder) {
  const ScratchFolder folder;
  // Only the type `klr_path` makes the value a path; the same text without it is stored unchanged.
  Load(Cubes() + Interactor("<Go Action='KLSetProperty' Target='A::file' Type='klr_path' Value='more.klx'/>"
                            "<Go Action='KLSetProperty' Target='A::text' Value='more.klx'/>"),
       folder.Path());
  Post("Go");
  EXPECT_EQ(Get("A", "file"), FilePath(folder.Path("more.klx")).ToUrl().Str());
  EXPECT_EQ(Get("A", "text"), "more.klx");
}

// The list names `a` twice, so it waits for two of them and one `b`; spaces and the trailing comma
// add nothing. After a, b, b an `a` is still missing. The next `a` completes the set and the
// message follows 1 later: not at 0.9, but by 1.1. A further full set does not fire it again.
TEST_F(ActionTest, CollectionFiresOnceWhenAllItsEventsHaveCome) {
  Load("<KLRAction Name='All' Type='KLREventCollection' EventList='a, b,a,' Message='Done' Delay='1'/>" +
       Interactor("<KLRHandle Event='a' Action='All'/><KLRHandle Event='b' Action='All'/>" + Call("Done", "done")));
  EXPECT_EQ(Run("PostEvent(a)\nPostEvent(b)\nPostEvent(b)\n@wait 2"), "");
  EXPECT_EQ(Run("PostEvent(a)\n@wait 0.9"), "");
  EXPECT_EQ(Run("@wait 0.2"), "done");
  EXPECT_EQ(Run("PostEvent(a)\nPostEvent(b)\nPostEvent(a)\n@wait 2"), "");
}

// An empty list counts as one action and a list as one more than its contents. With two calls in
// each, step 15 reaches 65535 and step 16 would reach 131071, so it and all later steps are
// refused and the name stays with step 15. That leaves room for the handler's second action, hence
// "after".
TEST_F(ActionTest, RunawayListsAreRefusedWhenRead) {
  const struct {
    std::string body;
    int32_t depth;
    std::string line;
    std::string ran;  ///< By the handler that runs the last list that is kept, and then calls the page.
  } cases[] = {
      // The handler's own list would be one deeper than the deepest kept, so it keeps only its first action.
      {"<L/>", 5000, "actions nested deeper than 256", ""},
      // Twice the actions at each step: reckoned without running them, which would take for ever.
      {"<L/><L/>", 60, "more than 100000 actions for one handler", "after"},
  };
  for (const auto& [body, depth, line, ran] : cases) {
    // Each list calls the one before it, whose name it then takes over; one that is refused leaves the name as it is.
    std::string lists = "<KLRAction Name='L'/>";
    for (int32_t i = 0; i < depth; ++i) lists += "<KLRAction Name='L'>" + body + "</KLRAction>";
    EXPECT_THAT(Load(lists + Interactor("<Go Action='L'/>" + Call("Go", "after") + Call("Next", "next"))),
                HasSubstr(line + " at line"));
    EXPECT_EQ(Post("Go"), ran);
    // A refused list must not spoil the handlers read after it.
    EXPECT_EQ(Post("Next"), "next");
  }
}

TEST_F(ActionTest, ListsWithinTheLimitsRunToTheirEnd) {
  // "Top" runs a list that runs a list ... that calls the page, `depth` actions inside one another.
  const auto nested = [](int32_t depth) {
    std::string lists = "<KLRAction Name='L2'><JavaScript Func='bottom'/></KLRAction>";
    // The number in a name is that list's depth: L2 is itself plus the call inside it, L3 holds
    // L2, and so on up to Top.
    for (int32_t i = 3; i < depth; ++i) {
      lists += "<KLRAction Name='L" + std::to_string(i) + "'><L" + std::to_string(i - 1) + "/></KLRAction>";
    }
    return lists + "<KLRAction Name='Top'><L" + std::to_string(depth - 1) + "/></KLRAction>";
  };
  // "Top" runs `count` actions, itself and the call to the page among them.
  const auto wide = [](int32_t count) {
    std::string lists = "<KLRAction Name='E'/><KLRAction Name='Top'>";
    // Starts at 2 to leave room for Top and the call: a count of 5 gives three empty lists.
    for (int32_t i = 2; i < count; ++i) lists += "<E/>";
    return lists + "<JavaScript Func='bottom'/></KLRAction>";
  };
  const std::string alone = Interactor("<Go Action='Top'/>");
  // Two actions for one event make a list of them, which counts too.
  const std::string listed = Interactor("<Go Action='Top'/>" + Call("Go", "after"));
  // Each limit is tried at its last allowed value and one beyond. The handler's own list adds one
  // level and two actions, itself and the second call, so 255 levels and 99998 actions are the
  // most that fit with it. When that list is refused, its first action still runs, giving "bottom"
  // without "after".
  const struct {
    std::string elements;
    std::string line;  ///< Empty for none.
    std::string ran;
  } cases[] = {
      {nested(256) + alone, "", "bottom"},
      {nested(257) + alone, "actions nested deeper than 256", ""},
      {nested(255) + listed, "", "bottom after"},
      {nested(256) + listed, "actions nested deeper than 256", "bottom"},
      {wide(100'000) + alone, "", "bottom"},
      {wide(100'001) + alone, "more than 100000 actions for one handler", ""},
      {wide(99'998) + listed, "", "bottom after"},
      {wide(99'999) + listed, "more than 100000 actions for one handler", "bottom"},
  };
  for (const auto& [elements, line, ran] : cases) {
    const std::string errors = Load(elements);
    if (line.empty()) {
      EXPECT_EQ(errors, "") << ran;
    } else {
      // Once, at the list or the handler that would go beyond; a handler that names a refused list does not find it.
      EXPECT_THAT(errors, HasSubstr(line + " at line: 1 \\n")) << ran;
      EXPECT_EQ(errors.find(line), errors.rfind(line)) << errors;
    }
    EXPECT_EQ(Post("Go"), ran) << errors;
  }
}

// No event is posted here: each message comes from reading the description alone, and the reader
// adds the line to it.
TEST_F(ActionTest, ReportsWhatCannotBeRead) {
  const std::pair<std::string, std::string> cases[] = {
      {Interactor("<Go Action='Nope'/>"), "Nope - action name undefined"},
      {Interactor("<Go Action='JavaScript'/>"), "Func=\"...\" expected"},
      {Interactor("<Go Action='PostMessage' Value='(odd) 1'/>"), "invalid type hint"},
      {"<KLRAction Name='S'><Script Name='S'/></KLRAction>", "Script- undefined action name"},
      {"<KLRAction Name='S' Type='Odd'/>", "action has to have a name"},
      {"<KLRAction Type='DataTrack'/>", "empty datatrack record"},
      {"<KLRAction Type='LoadKLXStr'/>", "empty LoadKLX String"},
  };
  for (const auto& [elements, message] : cases) EXPECT_THAT(Load(elements), HasSubstr(message + " at line"));
}

}  // namespace
}  // namespace dioramix::testing
