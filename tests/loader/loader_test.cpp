/*
 * Runs whole documents through KLRLoadKLX, from a file, a compressed file, a dialog's choice or a
 * text, and checks what reaches the scene. The tests cover which files count as scenes, which
 * faults fail a load and which add an error line, and what a load records in the scene. Others
 * follow work that outlasts the reading: preloads that post events when they arrive, and kept
 * elements that are loaded afterwards.
 */
#include "loader/loader.h"

#include <zlib.h>

#include "component/base_component.h"
#include "loader/file_dialog.h"
#include "loader_fixture.h"

namespace dioramix::testing {
namespace {

using ::testing::EndsWith;

class Loader : public LoaderFixture {
 protected:
  // Answers the loader's result instead of expecting success, and drops the error lines, for tests
  // in which a load may fail.
  bool LoadFile(const std::string& name, const std::string& contents, std::string_view url = {}) {
    const FilePath path(folder.Write(name, contents));
    return MakeObject<KLRLoadKLX>()->Load(scene.Get(), &path, url, nullptr, nullptr);
  }

  /// An interactor that collapses the instance `name` on the event of the same name.
  static std::string CollapseOn(const std::string& name) {
    // Event and target share the name, so a collapsed instance is proof that its event was fired.
    return "<KLRInteractor><KLRHandle Event='" + name + "' Action='Collapse' Target='" + name + "'/></KLRInteractor>";
  }
};

TEST_F(Loader, TellsSceneFilesByNameOrByTheirStart) {
  // This hides the fixture's scene within the test body, while LoadFile still loads into the
  // member.
  const auto scene = [](const std::string& name) { return Document("<KLRInstance Name='" + name + "'/>", 5); };
  // All these loads succeed, so only the tree tells which files were read as scenes. The extension
  // .klx counts in any case, ".xml" only in lower case but anywhere in the name. Any other name
  // needs a lower-case "<?xml" at the start, where a byte order mark may precede it. The scene
  // element may also be spelled KLR_Scene and lie within others, but without one nothing is read.
  EXPECT_TRUE(LoadFile("a.KLX", scene("A")));
  EXPECT_TRUE(LoadFile("b.xml.bak", scene("B")));
  EXPECT_TRUE(LoadFile("c.Xml", scene("NotC")));
  EXPECT_TRUE(LoadFile("d.txt", "\xEF\xBB\xBF<?xml version='1.0'?>" + scene("D")));
  EXPECT_TRUE(LoadFile("e.txt", "<?XmL version='1.0'?>" + scene("NotE")));
  EXPECT_TRUE(LoadFile("f.klx", "<html><KLR_Scene><KLRInstance Name='F'/></KLR_Scene></html>"));
  EXPECT_TRUE(LoadFile("g.klx", "<Other><KLRInstance Name='NotG'/></Other>"));
  EXPECT_EQ(Tree(), "A B D F");
}

TEST_F(Loader, AFaultyDocumentFailsAndLeavesTheSceneAlone) {
  Load("<KLRInstance Name='Kept'/>");
  std::string deep;
  // 300 levels are more than the loader accepts, and the whole document is refused.
  for (int i = 0; i < 300; ++i) deep = "<KLRInstance>" + deep + "</KLRInstance>";

  // The first text has a complete instance A before the end tag that is missing. A must not show
  // up, so the document has to be parsed in full before the scene is touched.
  for (const std::string& text : {std::string("<KLRScene><KLRInstance Name='A'/>"), Document(deep, 5), std::string()}) {
    EXPECT_FALSE(LoadFile("bad.klx", text));
    EXPECT_FALSE(MakeObject<KLRLoadKLX>()->LoadText(scene.Get(), text, nullptr));
  }
  const FilePath missing(folder.Path("missing.klx"));
  EXPECT_FALSE(MakeObject<KLRLoadKLX>()->Load(scene.Get(), &missing, {}, nullptr, nullptr));
  // The name decides that the contents are unpacked, so plain text in a .klz file fails.
  EXPECT_FALSE(LoadFile("plain.klz", Document("<KLRInstance/>", 5)));
  EXPECT_EQ(Tree(), "Kept");
}

TEST_F(Loader, ReadsACompressedFile) {
  const FilePath path(folder.Path("scene.klz"));
  gzFile file = gzopen(path.GetText(), "wb");
  gzputs(file, Document("<KLRInstance Name='Packed'/>", 5).c_str());
  // Closing writes out what zlib still buffers. Until then the file is incomplete and could not be
  // loaded.
  gzclose(file);

  EXPECT_TRUE(MakeObject<KLRLoadKLX>()->Load(scene.Get(), &path, {}, nullptr, nullptr));
  EXPECT_EQ(Tree(), "Packed");
}

TEST_F(Loader, AsksTheHostsDialogWithoutAPath) {
  struct Dialog : Implements<Dialog, IHostFileDialog> {
    // The dialog reports success exactly when a choice is set, so an empty choice plays a user who
    // cancels.
    bool ShowOpenDialog(std::string_view, std::span<const Filter>) override { return choice.has_value(); }
    std::optional<FilePath> GetChosenPath() override { return choice; }
    std::optional<FilePath> choice;
  } dialog;
  KLRLoadKLX loader;

  // With neither a path nor a dialog there is nothing to load, and the call fails just as it does
  // after a cancelled dialog.
  EXPECT_FALSE(loader.Load(scene.Get(), nullptr, {}, nullptr, nullptr));
  EXPECT_FALSE(loader.Load(scene.Get(), nullptr, {}, &dialog, nullptr));
  dialog.choice = FilePath(folder.Write("a.klx", Document("<KLRInstance Name='Chosen'/>", 5)));
  EXPECT_TRUE(loader.Load(scene.Get(), nullptr, {}, &dialog, nullptr));
  EXPECT_EQ(Tree(), "Chosen");
}

TEST_F(Loader, RecordsTheFirstFileAndTheVersionsOfFilesOnly) {
  // The URL is recorded in place of the file's path, and the second file does not replace it. The
  // versions 5 and 3 set the range, which the text's 9 leaves alone. ContentInfo without a version
  // keeps the 12.
  LoadFile("a.klx", Document("<ContentInfo Version='12'/>", 5), "http://example.org/one.klx");
  LoadFile("b.klx", Document("<ContentInfo/>", 3));
  LoadText("<ContentInfo/>", 9);

  EXPECT_EQ(scene->GetTextValue("dfpa"_cc), "http://example.org/one.klx");
  EXPECT_EQ(scene->GetValue<int32_t>("minv"_cc), 3);
  EXPECT_EQ(scene->GetValue<int32_t>("maxv"_cc), 5);
  EXPECT_EQ(scene->GetValue<int32_t>("cver"_cc), 12);
}

TEST_F(Loader, CompletesOnceAndForgetsItsErrors) {
  KLRLoadKLX loader;
  int completions = 0;
  // Adds 1 only if the loader already reports that it is done when the callback runs. The total
  // stays 1 over two loads.
  loader.SetCompletionCallback([&] { completions += loader.IsLoadDone(); });
  const FilePath faulty(folder.Write("a.klx", Document("<Odd/>", 5)));
  const FilePath sound(folder.Write("b.klx", Document("<KLRInstance/>", 5)));

  String first, second;
  loader.Load(scene.Get(), &faulty, {}, nullptr, &first);
  loader.Load(scene.Get(), &sound, {}, nullptr, &second);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(first, "unrecognized element at line: 1 \n");
  EXPECT_TRUE(second.IsNull());
}

TEST_F(Loader, ReportsEachFaultyElementWithItsLineAndGoesOn) {
  // A fault costs its own element and adds a line, and reading goes on with the next one.
  // TrackData and KLRResourceHash pass without an error.
  EXPECT_EQ(Load("<Odd/>\n<KLRInclude/>\n<KLRInstance Name='A'><Odd/></KLRInstance>\n"
                 "<KLRRemoveObject/><KLRRemoveObject Target='A'/><TrackData/><KLRResourceHash/>\n<KLRPreload/>"),
            Line("unrecognized element") + Line("Unsupported!", 2) + Line("unrecognized element", 2) +
                Line("bad remove target", 4) + Line("Error in Preload tag!", 5));
  EXPECT_EQ(Tree(), "A");
}

TEST_F(Loader, ResolvesPathsAgainstTheBaseOrThePage) {
  const LoadState remote = MakeLoadState("http://example.org/scenes/");
  // The "../" takes "scenes/" off the base. A path with a drive stays as it is, but a relative one
  // below a remote base has no local file. Without a base the host's page counts, and backslashes
  // become slashes.
  EXPECT_EQ(remote.ResolvePath("../maps/a.jpg"), "http://example.org/maps/a.jpg");
  EXPECT_EQ(remote.ResolvePath("C:\\a.jpg", /*toLocalFile=*/true), "C:\\a.jpg");
  EXPECT_EQ(remote.ResolvePath("a.jpg", /*toLocalFile=*/true), std::nullopt);
  EXPECT_EQ(remote.ResolvePath(""), std::nullopt);
  EXPECT_EQ(MakeLoadState().ResolvePath("maps\\a.jpg", /*toLocalFile=*/true), folder.Path("maps/a.jpg"));
}

TEST_F(Loader, ClearSceneLeavesANewStartedSceneForTheRestOfTheDocument) {
  // The component and the camera's base scale are set up outside the document, to show that they
  // survive the clearing. What the next load brings has to vanish.
  const auto base = MakeObject<KLRBaseComponent>();
  base->SetName("KLRBaseComponent");
  base->SetOwner(repository.Get());
  scene->GetCamera()->SetBaseScale2d({7, 7, 1});
  Load(
      "<KLRSceneParms BackColor='0 0 1' AccumMax='3'><Transform><Scale Uniform='2'/></Transform></KLRSceneParms>"
      "<KLRCamera OrbitDist='9'/><KLRMaterial Name='Paint'/><KLRInstance Name='Old'/>");

  // ClearScene removes Outer while its children are still being read. Before goes with it, After
  // lands at the top level, and OnClick finds no instance to serve, so no handler is made. None of
  // this is an error.
  EXPECT_EQ(LoadText("<KLRInstance Name='Outer'><KLRInstance Name='Before'/><ClearScene/><KLRInstance Name='After'/>"
                     "<OnClick Action='Collapse' Target='Last'/></KLRInstance><KLRInstance Name='Last'/>"),
            "");
  EXPECT_EQ(Tree(), "After Last");
  EXPECT_EQ(Find<KLRMaterial>("Paint"), nullptr);
  EXPECT_EQ(repository->FindByNameAll("Outer_Event_Handler"), nullptr);
  EXPECT_THAT(scene->GetBackColor(), IsPoint(1, 1, 1));
  EXPECT_EQ(scene->GetRootInstance()->GetLocalMatrix(), Matrix34::Identity());
  // The orbit distance of 9 from the first document is back at its default.
  EXPECT_EQ(scene->GetCamera()->GetOrbitDistance(), 4);
  EXPECT_EQ(scene->GetCamera()->GetBaseScale2d().x, 7);
  EXPECT_NE(scene->GetRootTimeBase(), nullptr);
  // The scene is the same object as before, and the host still offers it.
  EXPECT_EQ(GetSceneService<KLRScene>(host.Get()), scene);
  EXPECT_EQ(base->GetOwner(), repository.Get());
}

TEST_F(Loader, PostsTheDoneEventAndThoseOfPreloadsThatArrive) {
  const ScopedVirtualClock clock;
  folder.Write("here.bin", "data");
  // The resource path also applies to preloads: "../here.bin" leads from sub/ back to the file
  // just written, while "here.bin" means sub/here.bin, which does not exist.
  EXPECT_EQ(Load("<KLRInstance Name='Done'/><KLRInstance Name='Here'/><KLRInstance Name='Gone'/>" + CollapseOn("Done") +
                 CollapseOn("Here") + CollapseOn("Gone") + "<KLXDoneEvent Data='Done'/><KLRResPath Path='sub/'/>" +
                 "<KLRPreload Path='../here.bin' Message='Here'/><KLRPreload Path='here.bin' Message='Gone'/>"),
            "");
  // The done event is due once the load returns. The preload's event has to wait until the host
  // delivers its callbacks.
  scene->FireDueEvents();
  EXPECT_TRUE(Find("Done")->IsCollapsed());
  EXPECT_FALSE(Find("Here")->IsCollapsed());

  while (host->HasOutstandingRequests()) host->DeliverCallbacks(/*wait=*/true);
  // The callback merely posts the event, so it takes another round of firing to collapse the
  // instance.
  scene->FireDueEvents();
  EXPECT_TRUE(Find("Here")->IsCollapsed());
  EXPECT_FALSE(Find("Gone")->IsCollapsed());
}

TEST_F(Loader, ATimeElementThatCannotBeAddedEndsTheLoadWithAnError) {
  String errors;
  // Unlike an unrecognized element, this fault ends the load. A was read before it and stays,
  // while B, which follows on the same line, is not reached.
  const std::string text =
      Document("<KLRInstance Name='A'/>\n<KLRTimeElem Name='KLRRootAnimator'/><KLRInstance Name='B'/>", 5);
  EXPECT_FALSE(MakeObject<KLRLoadKLX>()->LoadText(scene.Get(), text, &errors));
  EXPECT_EQ(errors.Str(), Line("time element cannot be added to its parent", 2));
  EXPECT_EQ(Tree(), "A");
}

TEST_F(Loader, AKeptElementLoadsLaterAtItsPlace) {
  Load("<KLRInstance Name='Parent'/>");
  KLRXmlNode& list = Parse("<List><KLRInstance Opacity='Fade'>\n<KLRInclude Text='Fade'/></KLRInstance><Next/></List>");
  std::unique_ptr<KeptElement> kept;
  {
    // State and scope end with this block, so the kept element has to remember by itself that it
    // belongs under Parent.
    LoadState load = MakeLoadState();
    const InstanceScope scope(load, *Find("Parent"));
    kept = load.KeepElement(*list.GetFirstChild());
  }
  // Keeping an element takes it out of its list, which leaves just Next.
  EXPECT_EQ(list.GetChildCount(), 1u);
  // The function replaces the attribute's value, and the result is escaped afterwards. The kept
  // element's own tag is not part of the text.
  EXPECT_EQ(kept->WriteSubtree([](std::string_view) { return "<1>"; }), "<KLRInclude Text=\"&lt;1&gt;\" />");

  // Attributes can still change until the element is loaded, so the instance appears under this
  // name.
  kept->SetAttribute("Name", "Late");
  String errors;
  EXPECT_TRUE(kept->Load(&errors));
  EXPECT_EQ(Tree(), "Parent(Late)");
  // KLRInclude stood on the second line of the parsed text, and that number outlives the state
  // that parsed it.
  EXPECT_THAT(errors.Str(), EndsWith("at line: 2 \n"));
}

}  // namespace
}  // namespace dioramix::testing
