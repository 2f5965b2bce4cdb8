// The cost of the display list grows with the work, and a steady frame allocates nothing.

#include <random>
#include <string_view>

#include "comparison.h"
#include "outside/rasterizer/rasterizer.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/primitives.h"
#include "scene/raster_device.h"
#include "scene/scene.h"

namespace dioramix::bench {
namespace {

// The cubes' z values are scattered, all 0, or steadily falling. Equal and presorted keys are
// classic bad cases for a simple sort.
enum class Depths { Random, Equal, Ordered };

/// Small cubes, all in view.
class Crowd {
 public:
  Crowd(int32_t count, Depths depths) {
    device->Create(800, 600, 32);
    device->ResetState();
    scene->GetCamera()->SetBaseScale2d({800, -800, 1});
    scene->GetCamera()->SetBaseOffset2d({400, 300, 0});

    const ComPtr<KLRMaterial> material = MakeObject<KLRMaterial>();
    const ComPtr<KLRGeometry3d> cube = MakeObject<KLRGeometry3d>();
    BuildCube(*cube, /*cubeMapping=*/false, /*onGround=*/false);
    // The fixed seed gives the same crowd on each run.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> spread(-1, 1);
    for (int32_t i = 0; i < count; ++i) {
      // Falls from 1 towards -1 without reaching it: of 10,000 cubes, the first gets 1, number
      // 5,000 gets 0 and the last -0.9998.
      const float ordered = 1 - 2 * static_cast<float>(i) / static_cast<float>(count);
      // Only the random case draws a number for z, so its x and y values differ from those of the
      // other two cases after the first cube.
      const float z = depths == Depths::Random ? spread(random) : depths == Depths::Ordered ? ordered : 0;
      Matrix34 placement(0.02f);
      placement.SetTranslation({spread(random), spread(random), z});

      const ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
      instance->SetGeometry(cube.Get());
      instance->SetMaterial(0, material.Get());
      instance->SetLocalMatrix(placement);
      scene->AddInstance(instance.Get());
    }
  }

  void List() { scene->UpdateFrame(device, UpdateFlag::ListAll); }

  /// All that a host does for one frame of an animation.
  void DrawFrame() {
    scene->AdvanceFrame(device, FramePass::Animate);
    scene->UpdateFrame(device, UpdateFlag::FullRedraw);
    scene->BuildGroundShadow(device);
    // The list is rebuilt after the frame has been advanced and updated, and before drawing
    // starts.
    List();
    device->SetBackImage(nullptr);
    device->SetForeImage(nullptr);
    scene->BeginFrame(device);
    scene->DrawFrame(device);
  }

  ComPtr<IRasterizer3d> rasterizer = Query<IRasterizer3d>(RunCreator(CreateRasterizer3d));
  // A plain pointer obtained from `rasterizer`, which must therefore be declared first. The scene,
  // declared last, is released before the rasterizer.
  IRasterDevice* device = rasterizer->GetDevice();
  ComPtr<KLRScene> scene = MakeObject<KLRScene>();
};

void MeasureListing(benchmark::State& state, std::string_view name, Depths depths) {
  Crowd small(10'000, depths);
  Crowd large(100'000, depths);
  // Ten times the cubes: linear cost gives a ratio near 10, quadratic cost one near 100.
  MeasureGrowth(
      state, name, [&] { small.List(); }, [&] { large.List(); });
}

void ListRandom(benchmark::State& state) { MeasureListing(state, "display-list", Depths::Random); }
void ListEqual(benchmark::State& state) { MeasureListing(state, "display-list-equal", Depths::Equal); }
void ListOrdered(benchmark::State& state) { MeasureListing(state, "display-list-ordered", Depths::Ordered); }

void SteadyFrame(benchmark::State& state) {
  Crowd crowd(500, Depths::Random);
  KLRInstance3d* mover = crowd.scene->GetTopInstance(0);
  // Half opacity and the child with a 2D layer bring more than opaque cubes into the measured
  // frame.
  mover->SetOpacity(0.5f);
  const ComPtr<KLRInstance3d> label = MakeObject<KLRInstance3d>();
  label->SetLayer2d(MakeObject<KLRInstance2d>().Get());
  mover->AppendChild(label.Get());

  float x = 0;
  CountAllocations(state, "steady-frame", [&] {
    // Moves one instance on every run, so no frame merely repeats the last. After two warm-up runs
    // and ten rounds, x has reached about 0.12.
    mover->SetValue("loc_"_cc, Point3{x += 0.01f, 0, 0});
    crowd.DrawFrame();
  });
}

DIORAMIX_BENCHMARK(ListRandom, "display-list", 20);
DIORAMIX_BENCHMARK(ListEqual, "display-list-equal", 20);
DIORAMIX_BENCHMARK(ListOrdered, "display-list-ordered", 20);
DIORAMIX_BENCHMARK(SteadyFrame, "steady-frame", 10);

}  // namespace
}  // namespace dioramix::bench
