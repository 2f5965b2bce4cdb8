/*
 * Sets up a scene with a real rasterizer and a virtual clock, and gives tests the helpers to fill
 * it, paint it and read the pixels back. The Add helpers build instances into the tree, Tick
 * advances the scene and paints what changed, Paint draws a clipped frame outright, and Refine
 * runs the passes of an accumulated picture. They share one device and one scene, so what a paint
 * leaves on the device is what the pixel readers see.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "outside/rasterizer/rasterizer.h"
#include "platform/clock.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/primitives.h"
#include "scene/raster_device.h"
#include "scene/scene.h"

namespace dioramix {

/// A scene on the real rasterizer, driven as a host drives it. The camera is at z = -4, so that a unit at z = 0 is 50
/// pixels and the origin is in the middle of the view. The ground shadow is off.
class Stage : public ::testing::Test {
 protected:
  using Pixels = std::vector<uint32_t>;

  static constexpr Rect kView{0, 0, 200, 160};
  static constexpr Point kMiddle{100, 80};
  static constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

  Stage() {
    // 32 bits a pixel, since PixelAt reads a row as uint32_t values.
    device->Create(kView.right, kView.bottom, 32);
    device->ResetState();
    // 200 divided by the distance 4 gives the 50 pixels a unit. The negative y turns the picture
    // over, because rows count downwards.
    scene->GetCamera()->SetBaseScale2d({200, -200, 1});
    scene->GetCamera()->SetBaseOffset2d({100, 80, 0});
    scene->SetShadow(false);
  }

  static Point3 ColorOf(uint32_t rgb) {
    // Red is not masked, so the top byte of `rgb` has to be 0. 0x7F0000 gives 127 / 255, about
    // 0.498, for red.
    return Point3{float(rgb >> 16), float(rgb >> 8 & 255), float(rgb & 255)} / 255;
  }

  static ComPtr<KLRMaterial> FlatMaterial(uint32_t rgb) {
    ComPtr<KLRMaterial> material = MakeObject<KLRMaterial>();
    material->SetRenderMode(RenderMode::Flat);
    material->SetDiffuseColor(ColorOf(rgb));
    return material;
  }

  static ComPtr<KLRTexture> PlainTexture(int32_t width, int32_t height, uint32_t rgb) {
    ComPtr<KLRTexture> texture = MakeObject<KLRTexture>();
    texture->CreateImage(width, height, 32);
    for (int32_t y = 0; y < height; ++y) std::fill_n(texture->GetSurfaceDesc()->Row<uint32_t>(y), width, rgb);
    return texture;
  }

  KLRInstance3d* AddGroup(Point3 place = {}, KLRInstance3d* parent = nullptr) {
    const ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
    instance->SetValue("loc_"_cc, place);
    parent ? parent->AppendChild(instance.Get()) : scene->AddInstance(instance.Get());
    // The local reference ends here and the tree's keeps the instance alive, so the pointer is
    // good while the instance stays in the tree.
    return instance.Get();
  }

  /// A unit cube about `place`, unlit.
  KLRInstance3d* AddCube(uint32_t rgb, Point3 place = {}, KLRInstance3d* parent = nullptr) {
    const ComPtr<KLRGeometry3d> cube = MakeObject<KLRGeometry3d>();
    BuildCube(*cube, /*cubeMapping=*/false, /*onGround=*/false);
    KLRInstance3d* instance = AddGroup(place, parent);
    instance->SetGeometry(cube.Get());
    instance->SetMaterial(0, FlatMaterial(rgb).Get());
    return instance;
  }

  /// A picture of 32 x 16 pixels, centred one unit above `place` and joined to it by a blue line.
  KLRInstance3d* AddLabel(uint32_t rgb, Point3 place = {}) {
    const ComPtr<KLRInstance2d> label = MakeObject<KLRInstance2d>();
    label->SetTexture(PlainTexture(32, 16, rgb).Get());
    label->SetShadow(false);
    label->SetRadius(0);
    label->SetCentre({0, 1, 0});
    label->SetTextColor(ColorOf(kBlue));
    KLRInstance3d* instance = AddGroup(place);
    instance->SetLayer2d(label.Get());
    return instance;
  }

  void Paint(const Rect& clip = kView) {
    device->SetClipRect(clip);
    // The shadow is rebuilt ahead of the update and the draw, so that the frame shows it as the
    // scene now stands. Without the flag the last one is used again.
    if (scene->GetShadow() && scene->GetRootInstance()->TestFlag(InstanceFlag::ShadowChanged)) {
      scene->BuildGroundShadow(device);
    }
    scene->UpdateFrame(device, UpdateFlag::ListAll);
    device->SetBackColor(scene->GetBackColor());
    if (scene->NeedsClear()) device->SetBackImage(nullptr);
    device->SetForeImage(nullptr);
    scene->BeginFrame(device);
    scene->DrawFrame(device);
    device->SetClip(nullptr);
  }

  /// One idle tick, and the paint that it asks for. Answers the area that was painted.
  Rect Tick() {
    scene->AdvanceFrame(device, FramePass::Animate);
    // Unmarked, or with nothing to update, the tick ends here and the old pixels stay.
    if (!IsMarked() || !scene->UpdateFrame(device, UpdateFlag::FullRedraw)) return {};
    // One pixel is added on each side and the view cuts the result: {190, 150, 260, 200} grows to
    // {189, 149, 261, 201} and ends as {189, 149, 200, 160}.
    const Rect area = scene->GetDirtyRect().Inflated(1, 1).Intersection(kView);
    if (!area.IsEmpty()) Paint(area);
    return area;
  }

  void Refine() {
    // The header has no step because the passes advance in the body. A finished pass may leave
    // refining work, which is done band by band before the next pass is asked for.
    for (scene->ResetPasses(); scene->HasMorePasses();) {
      scene->BeginPass(device);
      Paint();
      scene->EndPass(device);
      while (scene->IsRefining()) {
        scene->BeginRefineBand(device);
        scene->EndRefineBand(device);
      }
    }
    scene->ShowAccumulated(device);
  }

  bool IsMarked() const { return scene->GetRootInstance()->TestFlag(kChangeMarks); }
  // The mask drops the top byte, so that a pixel compares equal to a plain rgb constant. `p` must
  // lie inside the view, as nothing here checks it.
  uint32_t PixelAt(Point p) const { return device->GetSurfaceDesc()->Row<uint32_t>(p.y)[p.x] & kWhite; }

  Pixels Snapshot() const {
    Pixels pixels;
    // Row by row, so the pixel at (x, y) is entry y * 200 + x of 32000.
    for (int32_t y = 0; y < kView.bottom; ++y) {
      for (int32_t x = 0; x < kView.right; ++x) pixels.push_back(PixelAt({x, y}));
    }
    return pixels;
  }

  int32_t CountPixels(uint32_t rgb) const {
    const Pixels pixels = Snapshot();
    return static_cast<int32_t>(std::count(pixels.begin(), pixels.end(), rgb));
  }

  int32_t CountDifferences(const Pixels& other) const {
    const Pixels pixels = Snapshot();
    int32_t count = 0;
    // `other` must be a Snapshot too: it is indexed by this picture's size without a check.
    for (size_t i = 0; i < pixels.size(); ++i) count += pixels[i] != other[i];
    return count;
  }

  // The order of these members matters. The clock is in place before the rasterizer and the scene
  // are made, and `device` is a bare pointer that needs the rasterizer alive. Members are
  // destroyed in reverse, so the scene goes first.
  ScopedVirtualClock clock;
  ComPtr<IRasterizer3d> rasterizer = Query<IRasterizer3d>(RunCreator(CreateRasterizer3d));
  IRasterDevice* device = rasterizer->GetDevice();
  ComPtr<KLRScene> scene = MakeObject<KLRScene>();
};

}  // namespace dioramix
