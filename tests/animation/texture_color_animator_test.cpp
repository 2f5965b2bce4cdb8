/*
 * Fades a texture to an end color over time, with the start taken either from its own first pixel
 * or from the color held before.
 */
#include "animation/texture_color_animator.h"

#include "animation/animation_fixture.h"
#include "scene/objects/texture.h"

namespace dioramix {
namespace {

using TextureColorAnimator = AnimationTest;

TEST_F(TextureColorAnimator, FadesEachTextureFromItsOwnColor) {
  const auto fade = MakeObject<KLRTxtColorAnim>();
  const auto puppet = MakeObject<Puppet>();
  const auto texture = MakeObject<KLRTexture>();
  ASSERT_TRUE(texture->CreateImage(2, 2, 32, /*keep=*/true));
  const SurfaceDesc pixels = *texture->GetSurfaceDesc();
  // Just the first pixel is set, and the opposite corner is read, so the test also shows that the
  // fade fills the whole image.
  pixels.Row<uint32_t>(0)[0] = 0xFF0000;
  const uint32_t& corner = pixels.Row<uint32_t>(1)[1];

  fade->AddTarget(puppet.Get(), 0);
  fade->AddTarget(texture.Get(), 0);
  // End colors go by target: the texture is number 1, after the puppet, and there is no number 2.
  EXPECT_TRUE(fade->SetEndColor(1, {0, 0, 1}));
  EXPECT_FALSE(fade->SetEndColor(2, {0, 0, 1}));
  fade->SetRunning(true);
  EXPECT_FALSE(fade->Tick(nullptr, 5)) << "it has no duration yet";

  fade->SetDuration(2);
  fade->Reset(false);
  EXPECT_FALSE(fade->Tick(nullptr, 10));
  texture->SetDirty(false);
  EXPECT_TRUE(fade->Tick(nullptr, 10.5f));
  // A quarter of the two seconds has passed, leaving three quarters of the red, C0, and a quarter
  // of the blue, 40.
  EXPECT_EQ(corner, 0xC00040u);
  EXPECT_TRUE(texture->IsDirty());

  EXPECT_TRUE(fade->Tick(nullptr, 13));
  EXPECT_EQ(corner, 0x0000FFu);
  EXPECT_FALSE(fade->Tick(nullptr, 14));

  // The texture is blue by now; without a new capture the fade starts from the earlier red again.
  fade->SetCapturesStart(false);
  fade->Rewind(false);
  EXPECT_TRUE(fade->Tick(nullptr, 15));
  EXPECT_EQ(corner, 0xFF0000u);
}

}  // namespace
}  // namespace dioramix
