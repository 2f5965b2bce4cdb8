/*
 * Checks the picture behind the scene, flat or wrapped around the camera. The fixture gives the
 * scene a green back color and a panorama instance that starts without a picture, so a test can
 * paint before and after GivePicture. Exact pixel counts then tell whether the backdrop covers the
 * view.
 */
#include "../stage.h"
#include "scene/objects/panorama.h"

namespace dioramix {
namespace {

class Panorama : public Stage {
 protected:
  Panorama() {
    scene->SetBackColor(ColorOf(kGreen));
    scene->SetPanorama(instance.Get());
  }

  /// Red on the left and blue on the right.
  void GivePicture() {
    const ComPtr<KLRTexture> picture = PlainTexture(64, 64, kRed);
    // Columns 32 to 63 of the row turn blue; the left half keeps its red.
    for (int32_t y = 0; y < 64; ++y) std::fill_n(picture->GetSurfaceDesc()->Row<uint32_t>(y) + 32, 32, kBlue);
    picture->SetUserValue(KLRTexture::kFilterOff);
    instance->SetMaterial(0, MakeObject<KLRMaterial>().Get());
    instance->GetMaterial(0)->SetRenderMode(RenderMode::Texture);
    instance->GetMaterial(0)->SetDiffuseTexture(picture.Get());
  }

  ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
};

TEST_F(Panorama, AFlatOneIsTheBackColorUntilItsPictureComes) {
  scene->SetPanoramaKind("flat"_cc);
  EXPECT_FALSE(scene->NeedsClear());
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kGreen);

  GivePicture();
  Paint({0, 0, 200, 80});
  // The picture spans the 200 pixel wide view, so its red half fills 100 columns of the 80 painted
  // rows.
  EXPECT_EQ(CountPixels(kRed), 100 * 80);
  EXPECT_EQ(PixelAt({199, 0}), kBlue);

  scene->SetValue("paac"_cc, false);
  EXPECT_TRUE(scene->NeedsClear());
}

TEST_F(Panorama, ASphereTurnsWithTheCameraAndNeverMoves) {
  scene->SetPanoramaKind("ipix"_cc);
  GivePicture();
  Paint();  // Without geometry there is nothing to draw.

  const ComPtr<KLRGeometry3d> sphere = MakeObject<KLRGeometry3d>();
  BuildIpixMesh(*sphere);
  // The camera sits inside the sphere, so the faces must be turned to be seen from there.
  sphere->ReverseBackFaceDir();
  instance->SetGeometry(sphere.Get());
  instance->SetZBuffered(false);
  Tick();
  Paint();
  EXPECT_EQ(CountPixels(kRed) + CountPixels(kBlue), kView.right * kView.bottom);
  const Pixels ahead = Snapshot();

  scene->SetValue("tra_"_cc, Point3{30, 0, 0});
  Tick();
  Paint();
  // Moving the camera by 30 must not change a single pixel; only turning it may.
  EXPECT_EQ(CountDifferences(ahead), 0);
  scene->SetValue("rot_"_cc, Point3{0, 100, 0});
  Tick();
  Paint();
  EXPECT_GT(CountDifferences(ahead), 1000);
}

TEST_F(Panorama, NeverShowsThePaddingAroundItsPicture) {
  for (const FourCC kind : {panorama_kind::kSphere, panorama_kind::kCylinder}) {
    const ComPtr<KLRTexture> padded = PlainTexture(64, 64, kBlue);
    for (int32_t y = 0; y < 40; ++y) std::fill_n(padded->GetSurfaceDesc()->Row<uint32_t>(y), 40, kRed);
    // Only the red 40 by 40 corner belongs to the picture. The blue rest is padding, and a pixel
    // that samples or blends it is no longer pure red and lowers the count.
    padded->SetImageRect(Rect::FromSize(40, 40));
    ASSERT_TRUE(BuildPanorama(*scene, {.kind = kind, .texture = padded.Get()}));
    // Four headings look all the way round, so the seam where the picture's ends meet comes into
    // view too.
    for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
      scene->SetValue("rot_"_cc, Point3{0, heading, 0});
      Tick();
      Paint();
      EXPECT_EQ(CountPixels(kRed), kView.right * kView.bottom) << heading;
    }
  }
}

}  // namespace
}  // namespace dioramix
