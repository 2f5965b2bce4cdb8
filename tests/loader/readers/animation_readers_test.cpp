/*
 * Loads KLRTimeElem elements of many types and checks the animators they leave in the scene's time
 * tree. The Type picks the reader, and a name that is already taken leads to the existing element,
 * which is updated or, if its kind differs, mostly left in place. Most tests load a document and
 * compare error lines, TimeTree and the fields of what Find returns. Two call ReadAnimator
 * directly, because they need a load state or services that a normal load does not have.
 */
#include "loader/readers/animation_readers.h"

#include "animation/extern_animator.h"
#include "animation/key_group.h"
#include "animation/keys/keys_animator.h"
#include "animation/skeleton/bvh_animator.h"
#include "interaction/space_trigger.h"
#include "loader/element_parser.h"
#include "loader/loader_fixture.h"
#include "media/duck_animator.h"
#include "media/emboss_animator.h"
#include "media/image_stream.h"
#include "media/mesh_stream.h"
#include "media/sound_animator.h"

namespace dioramix::testing {
namespace {

class AnimationReaders : public LoaderFixture {
 protected:
  /// The time tree, as "a(b c) d".
  std::string TimeTree() const { return Below(*scene->GetRootTimeBase()); }

 private:
  static std::string Below(const IKLRTimeBase& parent) {
    std::string text;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
      const IKLRTimeBase& child = *parent.GetChildTime(i);
      // The separator goes by position and not by the text so far, so an unnamed first child still
      // shows: "" and "b" give " b".
      text += (i > 0 ? " " : "") + child.GetName().Str();
      if (child.GetChildCount() > 0) text += '(' + Below(child) + ')';
    }
    return text;
  }
};

TEST_F(AnimationReaders, ReadsTheTimingAndThenTheProperties) {
  // Element a sets nearly all the timing attributes, and Paused wins over On. In b the lower-case
  // "backward" is ignored, and the element runs because On is not given. In c the property stops
  // what On had started, which shows that properties are applied after the timing.
  EXPECT_EQ(Load(R"(<KLRTimeElem Name='a' Collapsed='1' On='1' Visible='0' Paused='1' PlayDirection='Backward'
                                 Clamp='1' PreAnimator='1'/>
      <KLRTimeElem Name='b' PlayDirection='backward' PostAnimator='1'><Target Name='ignored'/></KLRTimeElem>
      <KLRTimeElem Name='c' On='1'><KLRProperty Name='runs' Data='0'/></KLRTimeElem>)"),
            "");
  const auto flagsOf = [&](std::string_view name) {
    IKLRTimeBase* time = Find<IKLRTimeBase>(name);
    // This flag is not part of what the test compares, so it is cleared before the exact
    // comparison.
    time->SetFlag(TimeFlag::ResetPending, false);
    return time->GetFlags();
  };
  using enum TimeFlag;
  // Visibility is a component flag that shares the word with the time flags, hence the separate
  // mask.
  const uint32_t visible = FlagMask(ComponentFlag::Visible).Bits();
  EXPECT_EQ(flagsOf("a"), (Flags<TimeFlag>{Paused, Reverse, Clamp, PreAnimator}.ToBits()));
  EXPECT_EQ(flagsOf("b"), (Flags<TimeFlag>{Running, PostAnimator}.ToBits() | visible));
  EXPECT_EQ(flagsOf("c"), visible);
}

TEST_F(AnimationReaders, RefusedElementsLeaveNothingBehind) {
  Load("<KLRInstance Name='box'/><KLRTimeElem Name='plain'/><KLRTimeElem Name='colour' Type='KLRTxtColorAnim'/>");
  // An empty error means that the element is dropped without a line. Several cases take the name
  // of "plain", an element of another kind, which must survive. Type and volume names are matched
  // exactly, so "sphere" is refused. "plain" is a time element and cannot serve as a Transform.
  const std::pair<std::string, std::string> kCases[] = {
      {"Type='SpinAnimator'", "unsuported animator type"},
      {"Type='LineAnimator'", "unsuported animator type"},
      {"Type='TextureComposer' Name='plain'", "texture composer parsing error"},
      {"Type='TextureComposer'", ""},
      {"Type='BVHAnimator' Name='plain'", ""},
      {"Type='Sound' Path=''", "path to sound file not specified"},
      {"Type='KLRStream' Name='plain' Path='mesh.glb'", ""},
      {"Type='KLRImageStream'", ""},
      {"Type='On2Movie' Name='plain' Path='film.avi'", ""},
      {"Type='3D' Name='plain'", ""},
      {"Type='VolumeTrigger' Volume='sphere' Transform='box'", "unsupported trigger geometry"},
      {"Type='VolumeTrigger' Transform='plain'", "unknown reference transformation"},
      {"Type='AlignRot'", "TimelineSrc animator not found"},
      {"Type='AlignRot' TimelineSrc='plain'", "TimelineSrc is not a base animator"},
      {"Type='AlignRot' TimelineSrc='colour'", "TimelineSrc is not a valid animator"},
  };
  for (const auto& [attributes, error] : kCases) {
    EXPECT_EQ(Load("<KLRTimeElem " + attributes + "/>"), error.empty() ? "" : Line(error)) << attributes;
    // Checked after each case, so a leftover is reported with the attributes that caused it.
    EXPECT_EQ(TimeTree(), "plain colour") << attributes;
  }
}

TEST_F(AnimationReaders, ANameThatIsTakenUpdatesItsElement) {
  // The target refers to the timeline by name although the Timeline element comes later in the
  // text.
  const auto clip = [](const std::string& times, const std::string& options) {
    return "<KLRTimeElem Type='Keyframe' Name='clip'><Target Name='KLRCamera' Property='orbd' Timeline='track'/>"
           "<Time KeyTimes='" +
           times + "'/><Timeline Name='track' Type='1D' KeyValues='[1]' " + options + "/></KLRTimeElem>";
  };
  // Named again, the clip stays once at the top, where it is already.
  EXPECT_EQ(Load(clip("0 1", "") + clip("2", "")), "");
  EXPECT_EQ(TimeTree(), "clip(track)");
  const KLRKeysAnimator* track = Find<KLRKeysAnimator>("track");
  // Without the flush options a second reading adds to the first: the times 0 and 1 plus 2 make
  // three keys, and the target is there twice.
  EXPECT_EQ(track->GetKeyCount(), 3);
  EXPECT_EQ(track->GetTargetCount(), 2);

  // The old keys and targets are dropped before the new ones are read, so one of each is left and
  // the duration is the new time, 5.
  Load(clip("5", "FlushKeys='1' FlushTargets='1'"));
  EXPECT_EQ(track->GetKeyCount(), 1);
  EXPECT_EQ(track->GetTargetCount(), 1);
  EXPECT_EQ(Find<KLRKeyGroup>("clip")->GetDuration(), 5);

  // An element of another kind takes the name all the same, and clears the clip's times before it fails. A TimeMap
  // reads nothing of its own kind and hands the clip back, which stays once where it is; a BVHAnimator succeeds with
  // nothing to attach.
  for (const std::string type : {"KLRStream", "1D", "AlignRot", "VertMorph", "Emboss", "TimeMap", "BVHAnimator"}) {
    // Restores the duration of 5 at each turn. Otherwise the 0 expected below could be left over
    // from the turn before.
    Load(clip("5", "FlushKeys='1'"));
    EXPECT_EQ(Load("<KLRTimeElem Type='" + type + "' Name='clip' On='0'/>"), "") << type;
    EXPECT_EQ(Find<KLRKeyGroup>("clip")->GetDuration(), 0) << type;
    EXPECT_TRUE(Find<KLRKeyGroup>("clip")->IsRunning()) << type;
    EXPECT_EQ(TimeTree(), "clip(track)") << type;
  }
  // Clearing the clip's times did not touch the keys that its track already had.
  EXPECT_EQ(track->GetKeyCount(), 1);

  const auto walk = MakeObject<KLRBVHAnimator>();
  walk->SetName("walk");
  // The repository has to own the animator, or the reader could not find it by name.
  ASSERT_TRUE(walk->SetOwner(repository.Get()));
  walk->SetMotion(std::make_unique<KLRMotion>());
  walk->SetRunning(true);
  // Here the kind matches, so the animator itself is updated. No file is given, so its motion is
  // dropped, and the property stops it.
  EXPECT_EQ(Load("<KLRTimeElem Type='BVHAnimator' Name='walk'><KLRProperty Name='runs' Data='0'/></KLRTimeElem>"), "");
  EXPECT_FALSE(walk->GetMotion());
  EXPECT_FALSE(walk->IsRunning());
}

TEST_F(AnimationReaders, NestingEndsAtSixtyFourLevels) {
  const auto nested = [](int32_t depth) {
    std::string text;
    // Builds from the inside out, so a depth of 2 gives one element within another.
    for (int32_t i = 0; i < depth; ++i) text = "<KLRTimeElem>" + text + "</KLRTimeElem>";
    return text;
  };
  EXPECT_EQ(Load(nested(64)), "");
  // The levels beyond the limit are not read at all, so there is one error line and not one for
  // each of them.
  EXPECT_EQ(Load(nested(200)), Line("time elements are nested too deeply"));
}

TEST_F(AnimationReaders, AMissingClassLeavesItsSiblingsAndTheirPropertiesAlone) {
  // The host has no classes for these types. KLRExternAnimator takes the place of ZoomPicture and
  // ObjMovie and still reads its children, and the property of "next" must reach that element
  // alone.
  EXPECT_EQ(Load(R"(<KLRTimeElem Name='all'>
        <KLRTimeElem Name='zoom' Type='ZoomPicture'><KLRTimeElem Name='movie' Type='ObjMovie'/></KLRTimeElem>
        <KLRTimeElem Name='next'><KLRProperty Name='runs' Data='0'/></KLRTimeElem>
        <KLRTimeElem Name='noTime' Type='KLRTexture'/>
      </KLRTimeElem>)"),
            "");
  EXPECT_EQ(TimeTree(), "all(zoom(movie) next noTime)");
  EXPECT_TRUE(Find<KLRExternAnimator>("zoom")->IsRunning());
  EXPECT_EQ(Find<KLRExternAnimator>("movie")->GetTextValue("ecls"_cc), "Classes/Kalore/KLRObjectMovie");
  EXPECT_TRUE(scene->HasProperty("xtra"_cc));

  KLRLoadContext context = MakeLoadState().GetLoadContext();
  context.suppressProxies = true;
  LoadState load(context, memory);
  EXPECT_FALSE(ReadAnimator(load, Parse("<KLRTimeElem Type='ZoomPicture'/>")));
}

class Banner : public Component<Banner, KLRTimeBase, IKLRElementParser> {
 public:
  // Stores the text and tests it in one step. Without a Text attribute the answer is false, and
  // the element is not added.
  bool ParseElement(LoadState&, KLRXmlNode& element) override { return !(text = element.GetAttribute("Text")).empty(); }

  std::string text;
};

TEST_F(AnimationReaders, AClassOfTheHostReadsItsOwnElement) {
  // Type holds just the last part of the class name, "Banner". The class has to be registered
  // before the load that asks for it.
  host->GetClasses().Add({"Classes/Kalore/Banner", {}, CreateObject<Banner>});
  Load("<KLRTimeElem Type='Banner' Name='full' Text='Sale'/><KLRTimeElem Type='Banner' Name='empty'/>");
  ASSERT_EQ(TimeTree(), "full");
  EXPECT_EQ(Find<Banner>("full")->text, "Sale");
}

TEST_F(AnimationReaders, ReadsVolumeTriggers) {
  // The unknown target costs one error line and the rest of the trigger is still read. An enter
  // event takes its name from Name, the exit event here from Type.
  EXPECT_EQ(Load(R"(<KLRInstance Name='zone'/><KLRTimeElem Type='VolumeTrigger' Name='t' Volume='Cone' Transform='zone'>
        <Target Name='ghost'/> <Target Name='KLRScene'/> <KLREvent Name='crossed'/> <ExitEvent Type='left'/>
      </KLRTimeElem>)"),
            Line("ghost - not found in the scene!", 2));
  const KLRSpaceTrigger* trigger = Find<KLRSpaceTrigger>("t");
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->GetShape(), TriggerShape::Cone);
  EXPECT_EQ(trigger->GetVolume(), Find("zone"));
  // Only KLRScene counts, since "ghost" was not found.
  EXPECT_EQ(trigger->GetTargetCount(), 1);
  EXPECT_EQ(trigger->GetEvent(TriggerEvent::Enter)->GetName(), "crossed");
  EXPECT_EQ(trigger->GetEvent(TriggerEvent::Exit)->GetName(), "left");
}

TEST_F(AnimationReaders, LaterEmbossChildrenOverrideEarlierOnes) {
  // The second Text replaces just the string it gives, so size and colour stay from the first. The
  // unknown second background leaves "stone" in place.
  Load(R"(<KLRTextureMap Name='stone'/><KLRTimeElem Type='Emboss' Name='sign'>
        <Text String='old' Size='20.9' ColorA='-16776961'/> <Text String='new'/>
        <Background Name='stone'/> <Background Name='ghost'/>
      </KLRTimeElem>)",
       2);
  const KLREmbossAnimator* sign = Find<KLREmbossAnimator>("sign");
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->GetText(), "new");
  // The fraction is cut off, not rounded: 20.9 gives 20.
  EXPECT_EQ(sign->GetSize(), 20);
  // The signed number -16776961 has the same 32 bits as 0xFF0000FF.
  EXPECT_EQ(sign->GetColorA(), 0xFF0000FF);
  EXPECT_EQ(sign->GetBackground(), Find<KLRTexture>("stone"));
  EXPECT_TRUE(sign->TestFlag(EmbossFlag::UpsideDown));
}

TEST_F(AnimationReaders, ReadsTheElementsThatPlayFiles) {
  // The mesh has no Target and takes the instance named like its file, "teapot". The last sound
  // shares its name with the image stream, but the kinds differ, so both are added.
  EXPECT_EQ(Load(R"(<KLRInstance Name='teapot'/> <KLRTextureMap Name='mask'/>
      <KLRTimeElem Type='KLRStream' Name='mesh' Path='models/teapot.glb'/>
      <KLRTimeElem Type='KLRImageStream' Name='image' Path='mask.jpg' UseAsAlpha='1' On='0'>
        <Target Name='mask'/>
      </KLRTimeElem>
      <KLRTimeElem Type='Sound' Name='loud' Path='bell.wav'/>
      <KLRTimeElem Type='Sound' Name='image' Path='bell' Format='wav' On='0'/>)"),
            "");
  ASSERT_EQ(TimeTree(), "mesh image loud image");
  EXPECT_EQ(Find<KLRStream>("mesh")->GetTarget(0), Find("teapot"));

  const KLRImageStream* image = Find<KLRImageStream>("image");
  EXPECT_EQ(image->GetTarget(0), Find<KLRTexture>("mask"));
  EXPECT_TRUE(image->IsUseAsAlpha());
  EXPECT_FALSE(image->IsRunning());

  EXPECT_TRUE(Find<KLRSoundAnimator>("loud")->IsRunning());
  EXPECT_THAT(Find<KLRSoundAnimator>("loud")->GetPath().Str(), ::testing::EndsWith(folder.Path() + "/bell.wav"));
  // Reached by position, because two elements are called "image". The fourth child has index 3.
  EXPECT_FALSE(scene->GetTimeChild(3)->IsRunning());
  // The path "bell" has no extension, and the type comes from the Format attribute.
  EXPECT_EQ(scene->GetTimeChild(3)->GetTextValue("styp"_cc), "wav");
}

TEST_F(AnimationReaders, AMovieNeedsNoPathButOneThatItHasMustResolve) {
  // A movie without a path is attached all the same, as "blank" shows.
  EXPECT_EQ(Load(R"(<KLRTextureMap Name='screen'/>
      <KLRTimeElem Type='On2Movie' Name='film' Path='reels/one.avi' On='0'><Target Name='screen'/></KLRTimeElem>
      <KLRTimeElem Type='On2Movie' Name='blank'/>)"),
            "");
  ASSERT_EQ(TimeTree(), "film blank");
  const KLRDuckAnimator* film = Find<KLRDuckAnimator>("film");
  EXPECT_EQ(film->GetPath().Str(), folder.Path("reels/one.avi"));
  EXPECT_EQ(film->GetTarget(0), Find<KLRTexture>("screen"));
  EXPECT_FALSE(film->IsRunning());

  scene->SetServices(nullptr);  // With no page and no base, a relative path leads nowhere.
  LoadState load = MakeLoadState();
  // Called directly, so that the reader's own answer can be checked along with the error that it
  // leaves in the state.
  EXPECT_FALSE(ReadAnimator(load, Parse("<KLRTimeElem Type='On2Movie' Path='one.avi'/>")));
  EXPECT_EQ(load.GetErrors(), Line("path error"));
}

}  // namespace
}  // namespace dioramix::testing
