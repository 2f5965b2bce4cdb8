/*
 * Feeds bracketed key text, plain track text and texture track text to their readers, then
 * flattens the resulting track into one string and compares that with the expected one. Time, kind
 * and value of each key are thus checked together. Failing input is compared in the same way,
 * because the keys read before an error stay in the track. The error text and the reading context
 * belong to the fixture and outlive a single read.
 */
#include "animation/keys/key_text.h"

#include <sstream>

#include "../animation_fixture.h"
#include "animation/interpolators/basic_interpolators.h"
#include "animation/interpolators/spline_interpolators.h"
#include "animation/keys/numeric_key.h"
#include "animation/keys/texture_key.h"

namespace dioramix {
namespace {

using KeyTextTest = AnimationTest;

/// Each key as TIME=VALUE, or TIME*CODE for a capture key. A texture's value is its name.
std::string Describe(const KLRKeysAnimator& keys) {
  std::ostringstream text;
  for (int32_t i = 0; i < keys.GetKeyCount(); ++i) {
    KLRKey& key = *keys.GetKey(i);
    text << (i ? " " : "") << key.GetTime();
    if (key.IsCaptureKey()) {
      // The hex setting stays on the stream, so without the dec after it the next value of an Int
      // track would print in hex. The first character is the highest byte: ab gives 6162.
      text << '*' << std::hex << key.GetWnam() << std::dec;
    } else if (const KLRTxtKey* picture = key.AsTexture()) {
      text << '=' << picture->GetTexture()->GetName().View();
    } else if (keys.GetKeyKind() == KeyKind::Integer) {
      text << '=' << key.AsNumeric()->GetValue().ToInt();
    } else {
      for (int32_t c = 0; c < key.AsNumeric()->GetComponentCount(); ++c) {
        text << (c ? ',' : '=') << key.AsNumeric()->GetValue()[c];
      }
    }
  }
  return text.str();
}

TEST_F(KeyTextTest, KeyValuesGiveKeysOrAnError) {
  // A lone dash uses up a time without adding a key, which is why the key after it sits at 3. A
  // code ends after four characters, so *abcd[2] is two keys, and a code of one letter reads as 0.
  // 1e39 is above the largest float, so it does not count as a real number.
  const struct {
    const char *type, *text, *keys, *error;
  } cases[] = {
      {"3D", "[0 0 0] s[1 2 3] - +[0 1 0 0.5 0.5]", "0=0,0,0 1=1,2,3 3=0,1,0", ""},
      {"1D", "[1][2][3][4][5] ignored", "0=1 1=2 2=3 3=4 4=5", ""},
      {"1D", "*ab *x * *abcd[2]", "0*6162 1*0 2*0 3*61626364 4=2", ""},
      {"Int", "[-5]", "0=-5", ""},
      {"1D", "]", "", "premature keyframe termination"},
      {"1D", "[1 -]", "0=1", "keyframe expected"},
      {"1D", "[1] x", "0=1", "keyframe expected"},
      {"1D", "[", "", "real number expected"},
      {"1D", "[0] [1e39]", "0=0", "real number expected"},
      {"Int", "[x]", "", "integer expected"},
      {"3D", "[1 2]", "", "z component is not real"},
      {"QUAT", "[1 2 3]", "", "s component is not real"},
      {"RECT", "[1]", "", "t component is not real"},
      {"1D", "t[1 0.5]", "0=1", "c component is not real"},
      {"1D", "t[1 0.5 0]", "0=1", "b component is not real"},
      {"1D", "[1 0.3]", "0=1", "Ease From component is not real"},
      {"Texture", "[nowhere]", "", "texture not found"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    // Cleared so that the message of the case before cannot pass for this one's.
    error.clear();
    const auto keys = Empty(test.type);
    EXPECT_EQ(Read(*keys, test.text), *test.error == '\0');
    EXPECT_EQ(Describe(*keys), test.keys);
    EXPECT_EQ(error, test.error);
  }
  // A track without a type refuses even a capture key, which has no value to read.
  EXPECT_FALSE(Read(*MakeObject<KLRKeysAnimator>(), "* [1]"));
  EXPECT_EQ(error, "unsuported timeline type");
}

TEST_F(KeyTextTest, ModifiersShapeTheKeyTheyBelongToWhereverItIsInserted) {
  // The times place the third key of the text first, so index 0 holds the t key. After its four
  // components come 0.5 0.25 -1 for the TCB and 0.125 0.75 for the ease.
  const auto keys = Track("QUAT", "s[0 0 0 1] [0 0 0 1] t[0 0 0 1 0.5 0.25 -1 0.125 0.75]", {1, 2, 0});
  EXPECT_TRUE(As<KLRTCBSplineRotationInterpolator>(keys->GetInterpolator(0)));
  EXPECT_EQ(keys->GetInterpolator(0)->GetTCB(), (Tcb{0.5f, 0.25f, -1}));
  EXPECT_EQ(keys->GetInterpolator(0)->GetEase(), (Ease{0.125f, 0.75f}));
  EXPECT_TRUE(As<KLRCatRomSplineRotationInterpolator>(keys->GetInterpolator(1)));
  EXPECT_TRUE(As<KLRSmoothRotationInterpolator>(keys->GetInterpolator(2)));
  EXPECT_EQ(keys->GetInterpolator(2)->GetEase(), Ease{});
}

TEST_F(KeyTextTest, TrackTextRunsOnFromPieceToPiece) {
  // Integer tracks cut towards zero and clamp, so 2.7 gives 2, -2.7 gives -2 and 1e30 gives
  // 2147483647. Here the star is part of the code: *a packs to 2a61, while a star alone gives 0. A
  // last key that lacks a component is dropped and makes the read incomplete.
  const struct {
    const char* type;
    std::vector<std::string_view> pieces;
    const char* keys;
    bool complete;
  } cases[] = {
      {"2D", {"0 1 ", "\n", "2 1", " 3 4 "}, "0=1,2 1=3,4", true},
      {"1D", {"<!-- 7 7 -->", "0 - 1"}, "0=1", true},
      {"Int", {"0 2.7 1 -2.7 2 1e30"}, "0=2 1=-2 2=2147483647", true},
      {"1D", {"0 *abc 1 * 2 *a"}, "0*2a616263 1*0 2*2a61", true},
      {"2D", {"0 1 2 1 3"}, "0=1,2", false},
      {"2D", {"0 1 *"}, "", false},
      {"1D", {"0 x"}, "", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.pieces[0]);
    const auto keys = Empty(test.type);
    EXPECT_EQ(ReadTrackText(*keys, keys->GetKeyKind(), test.pieces), test.complete);
    EXPECT_EQ(Describe(*keys), test.keys);
  }
  const std::string_view piece = "0 1";
  // The text is complete for a key of one real; it is the 3D track that such a key does not fit.
  EXPECT_FALSE(ReadTrackText(*Empty("3D"), KeyKind::Real, {&piece, 1}));
}

TEST_F(KeyTextTest, TextureTracksResolveANameBeforeTakingItForACode) {
  const auto wood = MakeObject<KLRTexture>();
  wood->SetName("wood");
  context.version = 2;
  context.resolve = [&](std::string_view path) { return path == "wood" ? wood.Get() : nullptr; };

  const auto keys = Empty("Texture");
  // Both wood and abcd have four letters and could be codes; wood resolves and becomes a texture,
  // abcd does not and is packed. The last name neither resolves nor fits a code, so the read fails
  // but keeps three keys.
  const std::string_view pieces[] = {" 0 wood ", "\n", "1", "\n", "*", "2 abcd", "3 nowhere"};
  EXPECT_FALSE(ReadTextureTrackText(*keys, pieces, context));
  EXPECT_EQ(Describe(*keys), "0=wood 1*0 2*61626364");
  EXPECT_TRUE(keys->TestFlag(KeysAnimatorFlag::HonorRowOrder));
  EXPECT_EQ(Describe(*Track("Texture", "[ wood ] * [wood")), "0=wood 1*0 2=wood");
}

}  // namespace
}  // namespace dioramix
