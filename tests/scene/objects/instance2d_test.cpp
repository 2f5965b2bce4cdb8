/*
 * Checks a two-dimensional label that shows a text or a picture at a point projected from a scene,
 * or pinned to the view. Settings go to the layer, and placing it works out the screen rectangle
 * and puts the picture and its shadow into the owner's material slots 0 and 1. Tests therefore
 * place a label again after a change before they look at its pictures. Expected rectangles include
 * the shadow and, for floating labels, the line to the tracked point.
 */
#include "scene/objects/instance2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "component/property_caster.h"
#include "component/property_commands.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"

namespace dioramix {
namespace {

constexpr Rect kView = Rect::FromSize(640, 480);

/// A layer on its owner, one unit in front of a viewer who sees one pixel to the unit.
struct Label {
  Label() {
    owner->SetLayer2d(layer.Get());
    layer->SetRadius(0);
    matrix.Translate({0, 0, 1});
  }

  // Const because a ComPtr passes on its own constness but not the object's, which is why tests
  // can change a const Label's layer.
  Rect Place() const { return layer->ComputeScreenRect(*owner, matrix, {1, 1, 1}, {}, kView); }

  // Slot 0 is the picture and slot 1 its shadow. Null stands for a slot without a material as well
  // as for a material without a texture.
  KLRTexture* Picture(int32_t slot) const {
    const KLRMaterial* material = owner->GetMaterial(slot);
    return material ? material->GetDiffuseTexture() : nullptr;
  }

  ComPtr<KLRInstance3d> owner = MakeObject<KLRInstance3d>();
  ComPtr<KLRInstance2d> layer = MakeObject<KLRInstance2d>();
  Matrix34 matrix = Matrix34::Identity();
};

ComPtr<KLRTexture> MakePicture(int32_t width, int32_t height) {
  auto texture = MakeObject<KLRTexture>();
  texture->CreateImage(width, height, 32);
  // The image rectangle is the part of the texture that is shown; here it is the whole.
  texture->SetImageRect(Rect::FromSize(width, height));
  return texture;
}

TEST(Instance2d, PropertiesRoundAndClamp) {
  const struct {
    FourCC id;
    std::string_view written, read;
  } cases[] = {
      {"shra"_cc, "3.05", "3"},      {"shra"_cc, "4.7", "4"},       {"shra"_cc, "-2", "0"},
      {"shra"_cc, "1000", "256"},    {"shra"_cc, "256.5", "256"},   {"tclr"_cc, "0.5 7 -1", "0.498039 1 0"},
      {"shcl"_cc, "0 0 1", "0 0 1"}, {"dpin"_cc, "-10 4", "-10 4"}, {"dpfl"_cc, "9", "9"},
      {"spre"_cc, "true", "1"},      {"alig"_cc, "1", "1"},         {"font"_cc, "Courier", "Courier"},
      {"text"_cc, "", "..."},
  };
  for (const auto& test : cases) {
    const Label label;
    SetPropertyFromText(label.layer.Get(), test.id, test.written);
    EXPECT_EQ(GetPropertyAs<String>(label.layer.Get(), test.id).value().View(), test.read);
  }

  const Label label;
  EXPECT_EQ(label.layer->GetPropertyId(22), "htal"_cc);
  EXPECT_EQ(label.layer->GetPropertyId(23), "name"_cc);
  // NaN is neither below nor above a limit, so clamping by plain comparisons would let it through.
  label.layer->SetShadowRadius(NAN);
  EXPECT_EQ(label.layer->GetShadowRadius(), 0);
}

TEST(Instance2d, InitTurnsAPictureBackIntoTheFirstText) {
  const Label fresh, used;
  used.layer->SetTexture(MakePicture(8, 8).Get());
  used.layer->SetTextSize(90);
  used.Place();
  used.layer->Init();
  // Init sets the radius afresh, so it has to be put back to what the Label constructor chose
  // before the two can be compared.
  used.layer->SetRadius(0);
  EXPECT_EQ(used.Place(), fresh.Place());
}

TEST(Instance2d, CutsALongTextBetweenCharacters) {
  const Label label;
  label.layer->SetText(std::string(300, 'x'));
  EXPECT_EQ(label.layer->GetText().Length(), 255);
  // The last character takes three bytes, making 256. A cut at 255 would split it, so the whole
  // character goes.
  label.layer->SetText(std::string(253, 'x') + "\xE2\x82\xAC");
  EXPECT_EQ(label.layer->GetText().Length(), 253);
}

TEST(Instance2d, FloatsAroundItsLabelPoint) {
  Label label;
  label.layer->SetTexture(MakePicture(80, 16).Get());
  label.layer->SetCentre({200, 100, 0});
  label.layer->SetTrackPoint({150, 200, 0});
  // The picture covers 160 to 240 by 92 to 108, centred on (200, 100). The shadow adds 3 at the
  // left and top and 6 at the right and bottom, and the line to (150, 200) stretches the left and
  // bottom edges further.
  EXPECT_EQ(label.Place(), (Rect{150, 89, 246, 200}));
  EXPECT_EQ(label.layer->GetScreenRect(), (Rect{160, 92, 240, 108}));
  label.layer->SetFlag(LayerFlag::Line, false);
  EXPECT_EQ(label.Place(), (Rect{157, 89, 246, 114}));

  label.layer->SetRadius(1);
  label.Place();
  // The radius moves the label point to depth 2, so (200, 101) is halved and the third value is 1
  // / 2.
  EXPECT_EQ(label.layer->GetProjectedLabelPoint(), (Point3{100, 50.5f, 0.5f}));
  // Clearing row 2 removes the point's own z from the depth, which leaves the translation's 1 and
  // an undivided point.
  label.matrix.SetRow(2, {});
  label.Place();
  EXPECT_EQ(label.layer->GetProjectedLabelPoint(), (Point3{200, 101, 1}));

  // So close to the viewer the division would blow the position up, so nothing is placed.
  label.matrix.SetTranslation({0, 0, 0.005f});
  EXPECT_EQ(label.Place(), Rect{});
}

// The source pin is a point of the 100 by 20 picture and the destination pin one of the 640 by 480
// view; the picture moves until they meet. In the first case (100, 20) lands on (630, 470), so the
// left edge is 530. With the flag set, offsets are fractions: (50, 10) on (320, 240).
TEST(Instance2d, PinsLayAPointOfThePictureOnOneOfTheView) {
  const struct {
    LabelPin source, destination;
    Rect expected;
  } cases[] = {
      {{{0, 0}, PinCorner::BottomRight}, {{-10, -10}, PinCorner::BottomRight}, {530, 450, 630, 470}},
      {{{0.5f, 0.5f}, PinCorner::TopLeft, true}, {{0.5f, 0.5f}, PinCorner::TopLeft, true}, {270, 230, 370, 250}},
      {{{0, 0}, PinCorner::TopRight}, {{0, -20}, PinCorner::BottomLeft}, {-100, 460, 0, 480}},
      {{{NAN, 0}, PinCorner{7}}, {{1e30f, 5.9f}}, {INT32_MAX, 5, INT32_MAX, 25}},
  };
  for (const auto& test : cases) {
    const LabelPlacement placement = {.sourcePin = test.source, .destinationPin = test.destination};
    EXPECT_EQ(PinLabel(placement, Rect::FromSize(100, 20), kView), test.expected);
  }

  Label label;
  label.layer->SetTexture(MakePicture(100, 20).Get());
  label.layer->SetFlag(LayerFlag::Pinned, true);
  // Behind the viewer a floating label could not be projected, but a pinned one does not depend on
  // depth.
  label.matrix.SetTranslation({0, 0, -1});
  label.Place();
  EXPECT_EQ(label.layer->GetScreenRect(), Rect::FromSize(100, 20));
}

TEST(Instance2d, RendersOnlyWhenThePicturesChange) {
  const Label label;
  label.Place();
  ASSERT_TRUE(label.Picture(0) && label.Picture(1));
  const int32_t width = label.Picture(0)->GetWidth();
  EXPECT_EQ(label.Picture(1)->GetWidth(), width + 12);

  const uint32_t count = label.layer->GetChangeCount();
  // The same text again, and a colour or character set that leaves the rendered pixels as they
  // are, must not cost a new rendering.
  label.layer->SetText("...");
  label.layer->SetTextColor({1, 0, 0});
  label.layer->SetCharset(Charset::Greek);
  label.Place();
  EXPECT_EQ(label.layer->GetChangeCount(), count);

  label.layer->SetText("A longer text");
  label.layer->SetShadow(false);
  label.Place();
  EXPECT_GT(label.Picture(0)->GetWidth(), width);
  EXPECT_EQ(label.Picture(1), nullptr);
}

TEST(Instance2d, LeavesNoPicturesWhenThereIsNothingToShow) {
  using Change = void (*)(KLRInstance2d&);
  // Each entry leaves the label without content in its own way: no text, a size that cannot be
  // rendered, no texture, or a texture without an image.
  const Change changes[] = {
      [](KLRInstance2d& layer) { layer.SetText(""); },
      [](KLRInstance2d& layer) { layer.SetTextSize(0); },
      [](KLRInstance2d& layer) { layer.SetTextSize(1e9f); },
      [](KLRInstance2d& layer) { layer.SetTextSize(NAN); },
      [](KLRInstance2d& layer) { layer.SetTexture(nullptr); },
      [](KLRInstance2d& layer) { layer.SetTexture(MakeObject<KLRTexture>().Get()); },
  };
  for (const Change change : changes) {
    const Label label;
    label.Place();
    // Holds a second reference, so the pixels can still be read once the label has dropped its
    // pictures.
    const ComPtr<KLRTexture> old = label.Picture(0);
    change(*label.layer);
    label.Place();
    EXPECT_FALSE(label.owner->GetMaterial(0) || label.owner->GetMaterial(1));
    EXPECT_EQ(old->GetSurfaceDesc()->Row(0)[0], 0) << "whoever still holds a picture keeps its pixels";
  }
}

// A text size of 0 empties a label that shows text, but has no bearing on one that shows a
// picture.
TEST(Instance2d, TextSettingsSpareAPicture) {
  const Label label;
  label.layer->SetTexture(MakePicture(64, 16).Get());
  label.layer->SetFont("Courier");
  label.layer->SetTextSize(0);
  label.layer->SetBold(true);
  label.Place();
  EXPECT_EQ(label.layer->GetScreenRect().Width(), 64);
}

TEST(Instance2d, EveryUserOfATextureFollowsIt) {
  const auto texture = MakeObject<KLRTexture>();
  const Label labels[2];
  // Places each label first, since that is when it notices a change in the shared texture. Equal
  // pixel pointers show that slot 0 uses the texture's own image, not a copy.
  const auto expectWidth = [&](int32_t width) {
    for (const Label& label : labels) {
      label.Place();
      EXPECT_EQ(label.layer->GetScreenRect().Width(), width);
      EXPECT_EQ(label.Picture(0)->GetSurfaceDesc()->bits, texture->GetSurfaceDesc()->bits);
      EXPECT_EQ(label.Picture(1)->GetWidth(), width + 12);
    }
  };
  for (const Label& label : labels) {
    label.layer->SetTexture(texture.Get());
    EXPECT_EQ(label.Place(), Rect{});
  }
  texture->CreateImage(32, 32, 32);
  expectWidth(32);
  texture->CreateImage(64, 32, 32);
  expectWidth(64);
  texture->SetImageRect(Rect::FromSize(48, 32));
  expectWidth(48);
}

TEST(Instance2d, ShadowFollowsInvertedAlphaAndLeavesThePictureAlone) {
  for (const bool inverted : {false, true}) {
    const auto texture = MakePicture(32, 32);
    texture->SetFlag(TextureFlag::InvertAlpha, inverted);
    const Label label;
    label.layer->SetTexture(texture.Get());
    label.Place();
    // The shadow is 32 + 12 = 44 wide, so (22, 22) is its middle. The new picture's pixels are
    // zero: transparent as they stand, opaque once alpha is inverted, and just the latter casts a
    // shadow.
    EXPECT_EQ(label.Picture(1)->GetSurfaceDesc()->Row(22)[22] > 128, inverted);
    EXPECT_EQ(texture->GetSurfaceDesc()->Row<uint32_t>(16)[16], 0u);
  }
}

// A host may hand a texture pixels of any depth, and only 8 and 32 bits give a shadow; one that cannot be made costs
// the label nothing else.
TEST(Instance2d, APictureWithoutAShadowIsShownAlone) {
  const struct {
    int32_t bitsPerPixel;
    bool shadowed;
  } cases[] = {{32, true}, {24, false}, {16, false}};
  for (const auto& test : cases) {
    const auto texture = MakeObject<KLRTexture>();
    texture->CreateImage(32, 16, test.bitsPerPixel);
    const Label label;
    label.layer->SetTexture(texture.Get());
    // The margin of 9 around the picture stays even when no shadow could be made.
    EXPECT_EQ(label.Place().Width(), 32 + 3 * 3) << test.bitsPerPixel;
    ASSERT_TRUE(label.Picture(0)) << test.bitsPerPixel;
    EXPECT_EQ(label.Picture(0)->GetSurfaceDesc()->bits, texture->GetSurfaceDesc()->bits);
    EXPECT_EQ(label.Picture(1) != nullptr, test.shadowed) << test.bitsPerPixel;
  }
}

TEST(Instance2d, DescribesAndRunsItsCommand) {
  using namespace property_command;
  const Label label;
  uint32_t number = 0;
  EXPECT_TRUE(label.layer->DoCommand({}, kGetCommandCount, {}, &number));
  EXPECT_EQ(number, 1u);
  EXPECT_FALSE(label.layer->DoCommand({}, kGetCommandId, 1, &number));
  EXPECT_TRUE(label.layer->DoCommand({}, kGetCommandId, 0, &number));
  EXPECT_EQ(number, "rcot"_cc);

  // The command runs with this list while it is empty. The argument query then fills it with two
  // values, and passing those along makes the last call fail, since the command takes no
  // arguments.
  ValueList list;
  EXPECT_TRUE(label.layer->DoCommand({}, "cmd_"_cc, number, &list));
  EXPECT_TRUE(label.layer->HasContentImage());
  EXPECT_TRUE(label.layer->DoCommand({}, kGetArgumentTypes, number, &list));
  EXPECT_EQ(list.Get<uint32_t>(0), "void"_cc);
  EXPECT_EQ(list.Get<uint32_t>(1), 2u);
  EXPECT_FALSE(label.layer->DoCommand({}, "cmd_"_cc, number, &list));
}

}  // namespace
}  // namespace dioramix
