/*
 * Runs a composer over a small texture with three layers that write digits, so that one pixel
 * records which layers drew, in what order and how often. The fixture is also the raster device:
 * it hands out frame_ as the screen's surface, and the tests pass it to Tick and Render. The cases
 * cover redrawing on change, drawing into the frame as a post animator, changes that have to wait,
 * and the lookup of layer properties.
 */
#include "media/composer_animator.h"

#include <gtest/gtest.h>

#include "imaging/dib_bitmap.h"
#include "scene/objects/texture.h"
#include "support/null_raster_device.h"

namespace dioramix {
namespace {

/// Appends a decimal digit, its one property, to the top-left pixel.
class DigitLayer : public ComposerLayer {
 public:
  DigitLayer(FourCC id, int32_t digit) : id_(id), digit_(digit) {}

  bool IsChanged() const override { return changed_; }
  void SetChanged(bool changed) override { changed_ = changed; }
  // Digits 1, 2 and 3 turn a pixel of 0 into 1, 12 and then 123. The changed mark is left alone
  // here; clearing it is up to the caller, through SetChanged.
  bool Draw(const SurfaceDesc& surface, bool) override {
    uint32_t& pixel = *surface.Row<uint32_t>(0);
    pixel = pixel * 10 + digit_;
    return false;  // Which must not keep the other layers from drawing.
  }

  int32_t GetPropertyCount() override { return 1; }
  FourCC GetPropertyId(int32_t index) override { return index == 0 ? id_ : kNoProperty; }
  PropertyTypeCode GetPropertyType(FourCC id) override { return id == id_ ? property_type::kInt : kNoProperty; }
  int32_t GetPropertySize(FourCC id) override { return id == id_ ? sizeof digit_ : 0; }
  bool HasProperty(FourCC id) override { return id == id_; }
  bool GetProperty(FourCC id, Bytes out) override { return id == id_ && WriteValue(digit_, out); }
  bool SetProperty(FourCC id, ConstBytes value) override {
    if (id != id_) return false;
    digit_ = ReadValue<int32_t>(value).value();
    // Setting the digit that is already there also counts as a change.
    return changed_ = true;
  }

 private:
  FourCC id_;
  int32_t digit_;
  bool changed_ = true;
};

class ComposerTest : public ::testing::Test, public NullRasterDevice {
 protected:
  ComposerTest() {
    texture_->CreateImage(2, 2, 32);
    // Cleared so that a dirty texture after Tick can only come from the composer's drawing.
    texture_->SetDirty(false);
    composer_->AddTarget(texture_.Get(), 0);
    composer_->AddLayer(std::make_unique<DigitLayer>("same"_cc, 1));
    // Shares its property id with the first layer, so a lookup has to choose between the two.
    composer_->AddLayer(std::make_unique<DigitLayer>("same"_cc, 2));
    composer_->AddLayer(std::make_unique<DigitLayer>("last"_cc, 3));
    composer_->SetRunning(true);
  }

  SurfaceDesc* GetSurfaceDesc() override { return &frame_; }
  uint32_t TexturePixel() { return *texture_->GetSurfaceDesc()->Row<uint32_t>(0); }

  DibBitmap framePixels_{4, 100, 32, true};
  // A view into framePixels_, which therefore has to be declared first. Tests change the width
  // here without touching the bitmap.
  SurfaceDesc frame_ = framePixels_.Surface();
  ComPtr<KLRTexture> texture_ = MakeObject<KLRTexture>();
  ComPtr<KLRComposerAnimator> composer_ = MakeObject<KLRComposerAnimator>();
};

TEST_F(ComposerTest, DrawsTheLayersInOrderOnceForEachChange) {
  EXPECT_TRUE(composer_->Tick(this, 0));
  EXPECT_TRUE(texture_->IsDirty());
  EXPECT_FALSE(composer_->Tick(this, 1));
  EXPECT_EQ(TexturePixel(), 123u);
  EXPECT_EQ(composer_->FindSource("BackScreen")->surface.height, 100);

  // One changed layer makes all three draw again over the old pixel: 123 becomes 1231, 12312 and
  // then 123127.
  composer_->SetValue("last"_cc, 7);
  EXPECT_EQ(composer_->GetValue<int32_t>("dirt"_cc), 1);
  EXPECT_TRUE(composer_->Tick(this, 2));
  EXPECT_EQ(TexturePixel(), 123127u);
  EXPECT_EQ(*frame_.Row<uint32_t>(0), 0u);
}

TEST_F(ComposerTest, AsAPostAnimatorAlsoDrawsIntoEveryFrame) {
  composer_->SetFlag(TimeFlag::PostAnimator, true);
  EXPECT_TRUE(composer_->Tick(this, 0));
  // With the flag set, Tick reports the change but leaves the drawing to Render.
  EXPECT_EQ(TexturePixel(), 0u);
  EXPECT_TRUE(composer_->Render(this, 0, FramePass::Foreground));
  EXPECT_FALSE(composer_->Render(this, 0, FramePass::Foreground));
  EXPECT_EQ(TexturePixel(), 123u);
  // The frame was drawn into by both calls, the texture only by the first. The second call returns
  // false all the same, since its result tells of the texture's change.
  EXPECT_EQ(*frame_.Row<uint32_t>(0), 123123u);
}

TEST_F(ComposerTest, AChangeWaitsForAFrameAndForEveryTargetsPixels) {
  EXPECT_FALSE(composer_->Tick(nullptr, 0));
  frame_.width = 3;
  EXPECT_FALSE(composer_->Tick(this, 0));
  frame_.width = 4;
  composer_->SetVisible(false);
  EXPECT_FALSE(composer_->Tick(this, 0));
  composer_->SetVisible(true);
  // None of the refused ticks drew, and the change is still pending for the next one.
  EXPECT_EQ(TexturePixel(), 0u);

  // This texture has no image yet. The first target is drawn, but the change stays pending until
  // the second one has pixels as well.
  composer_->AddTarget(MakeObject<KLRTexture>().Get(), 0);
  EXPECT_TRUE(composer_->Tick(this, 0));
  EXPECT_TRUE(composer_->HasChanged());
}

TEST_F(ComposerTest, PropertiesReachTheLayersFromTheCurrentOneRound) {
  // The search starts at the current layer and wraps round: layer 2 has no "same", so layer 0
  // answers with 1. With 9 or -1, which name no layer, it starts at layer 0.
  for (const auto& [current, found] : {std::pair{0, 1}, {1, 2}, {2, 1}, {9, 1}, {-1, 1}}) {
    composer_->SetValue("texl"_cc, current);
    EXPECT_EQ(composer_->GetValue<int32_t>("lays"_cc), current);
    EXPECT_EQ(composer_->GetValue<int32_t>("same"_cc), found) << current;
  }
  // The loop left -1 as the current layer, so no layer's properties are counted here.
  const int32_t withoutLayer = composer_->GetPropertyCount();
  const FourCC firstInherited = composer_->GetPropertyId(4);
  composer_->SetValue("coll"_cc, 2);
  EXPECT_EQ(composer_->GetPropertyCount(), withoutLayer + 1);
  // The current layer's property is listed at index 4 and pushes the inherited ones up by one.
  EXPECT_EQ(composer_->GetPropertyId(4), "last"_cc);
  EXPECT_EQ(composer_->GetPropertyId(5), firstInherited);
  // Layer 2 is current and lacks this id, so the type also comes from another layer.
  EXPECT_EQ(composer_->GetPropertyType("same"_cc), property_type::kInt);
  EXPECT_EQ(composer_->GetValue<int32_t>("runs"_cc), 1);

  composer_->ClearChildren();
  EXPECT_FALSE(composer_->HasProperty("same"_cc));
}

}  // namespace
}  // namespace dioramix
