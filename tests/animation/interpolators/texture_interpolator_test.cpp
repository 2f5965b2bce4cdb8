/*
 * Fades between solid pictures and reads back the blue byte of one pixel, which turns a blend into
 * a single number: halfway from 0 to 200 is 100. Fade puts one picture at time 0 and the other at
 * time 1 and adds the targets; a test then animates to a time and reads the target's own surface.
 */
#include "animation/interpolators/texture_interpolator.h"

#include "../animation_fixture.h"
#include "imaging/pixel_canvas.h"

namespace dioramix {
namespace {

class TextureInterpolatorTest : public AnimationTest {
 protected:
  static ComPtr<KLRTexture> Solid(uint32_t blue, int32_t width = 4, int32_t height = 4) {
    const auto texture = MakeObject<KLRTexture>();
    texture->CreateImage(width, height, 32);
    PixelCanvas().FillRect(*texture->GetSurfaceDesc(), {}, blue);
    return texture;
  }

  static int32_t BlueOf(KLRTexture& texture, int32_t row = 0) {
    return static_cast<int32_t>(texture.GetSurfaceDesc()->Row<uint32_t>(row)[0] & 0xFF);
  }

  static ComPtr<KLRKeysAnimator> Fade(KLRTexture* from, KLRTexture* to, std::initializer_list<KLRTexture*> targets) {
    const auto keys = Empty("Texture");
    const KLRKeyFormat format(*keys, KeyKind::Texture);
    format.AddTextureKey(0, from);
    format.AddTextureKey(1, to);
    for (KLRTexture* target : targets) keys->AddTarget(target, "pixl"_cc);
    return keys;
  }
};

TEST_F(TextureInterpolatorTest, FadesStraightIntoItsOnlyTargetAtTheLargerSize) {
  const auto target = Solid(9, 2, 2);
  // Both pictures are temporaries, so after this statement they live on only through references
  // held by the keys.
  const auto keys = Fade(Solid(0, 8, 2).Get(), Solid(200, 2, 4).Get(), {target.Get()});
  target->SetDirty(false);
  keys->Animate(0.25f);
  EXPECT_NEAR(BlueOf(*target), 50, 1);
  // The width comes from the first picture and the height from the second, as each is the larger
  // one.
  EXPECT_EQ(target->GetRect(), Rect::FromSize(8, 4));
  EXPECT_TRUE(target->IsDirty());

  keys->SetTween(false);
  // Without tweening the first picture holds until the time of the second key, so 0.9 still shows
  // 0.
  keys->Animate(0.9f);
  EXPECT_EQ(BlueOf(*target), 0);
  keys->Animate(1);
  EXPECT_EQ(BlueOf(*target), 200);
}

TEST_F(TextureInterpolatorTest, SeveralTargetsFadeFromTheirOwnPicturesOnceCaptured) {
  const auto dark = Solid(0);
  const auto gray = Solid(100);
  const auto keys = Fade(nullptr, Solid(200).Get(), {dark.Get()});
  keys->Animate(0.5f);
  EXPECT_EQ(BlueOf(*dark), 0);

  EXPECT_TRUE(keys->CaptureKeyValues());
  keys->AddTarget(gray.Get(), "pixl"_cc);
  EXPECT_TRUE(keys->CaptureKeyValues());
  // Going to 0.9 first shows that a fade starts from the captured picture and not from the pixels
  // on the target: at 0.5 dark would otherwise be far above 100.
  keys->Animate(0.9f);
  keys->Animate(0.5f);
  EXPECT_NEAR(BlueOf(*dark), 100, 1);
  EXPECT_NEAR(BlueOf(*gray), 150, 1);

  dark->SetName("dark");
  // A picture cannot go into a text property, so this target must come through unchanged.
  keys->AddTarget(dark.Get(), "name"_cc);
  keys->Animate(1);
  EXPECT_EQ(dark->GetName(), "dark");
}

TEST_F(TextureInterpolatorTest, ATargetNeverBorrowsPixelsThatDieWithTheAnimator) {
  const auto target = Solid(9);
  const auto other = Solid(9);
  auto keys = Fade(Solid(0).Get(), Solid(200).Get(), {other.Get()});
  keys->AddTarget(target.Get(), "pixr"_cc);
  keys->Animate(1);
  // Releases the animator, and with it the last references to the two temporary pictures, before
  // the target is read.
  keys.Reset();
  ASSERT_NE(target->GetImage(), nullptr);
  EXPECT_EQ(BlueOf(*target), 200);
}

TEST_F(TextureInterpolatorTest, OldScenesTurnAPictureIntoTheTargetsRowOrder) {
  const auto picture = Solid(0);
  PixelCanvas().FillRect(*picture->GetSurfaceDesc(), Rect{0, 0, 4, 1}, 255);
  picture->SetFlag(TextureFlag::UpsideDown, true);
  const auto target = Solid(9);
  const auto keys = Fade(picture.Get(), picture.Get(), {target.Get()});
  keys->Animate(1);
  EXPECT_EQ(BlueOf(*target, 0), 255);

  // Without this flag the marked row 0 arrived as row 0. With it the rows are turned over on the
  // way to the target, and the source keeps its own order.
  keys->SetFlag(KeysAnimatorFlag::HonorRowOrder, true);
  keys->Animate(1);
  EXPECT_EQ(BlueOf(*target, 0), 0);
  EXPECT_EQ(BlueOf(*target, 3), 255);
  EXPECT_EQ(BlueOf(*picture, 0), 255);
}

}  // namespace
}  // namespace dioramix
