// The cost of one tick of the time tree.

#include "animation/keys/typed_keys_animators.h"
#include "comparison.h"
#include "scene/objects/instance3d.h"

namespace dioramix::bench {
namespace {

constexpr int32_t kKeyCount = 4;
constexpr float kFrameSeconds = 1.0f / 50;

/// Instances that each move or turn endlessly along a track of their own, with every kind of interpolation.
class Swarm {
 public:
  explicit Swarm(int32_t size) {
    root_->SetRunning(true);
    for (int32_t i = 0; i < size; ++i) root_->AddChild(MakeAnimator(i).Get());
  }

  void Tick() { benchmark::DoNotOptimize(root_->Tick(nullptr, time_ += kFrameSeconds)); }

 private:
  static ComPtr<KLRKeysAnimator> MakeAnimator(int32_t number) {
    constexpr Interpolation kInterpolations[] = {Interpolation::Linear, Interpolation::CatmullRom, Interpolation::Tcb};
    const bool turns = number % 2 != 0;
    const KeyKind kind = turns ? KeyKind::Euler : KeyKind::Point3;
    const ComPtr<KLRKeysAnimator> keys = MakeObject<TypedKeysAnimator>(*FindKeyKind(kind));
    keys->ClearTime();
    keys->SetClamp(0);

    const KLRKeyFormat format(*keys, kind);
    for (int32_t key = 0; key < kKeyCount; ++key) {
      const auto time = static_cast<float>(key);
      const Point3 value{20 * time, static_cast<float>(key % 2 * (number % 40)), 5 * time * time};
      format.AddKey(time, value, 0, false, format.Adapt(kInterpolations[number % std::size(kInterpolations)]));
    }
    keys->AddTarget(MakeObject<KLRInstance3d>().Get(), turns ? "rot_"_cc : "loc_"_cc);
    keys->UpdateDuration();
    keys->Prepare();
    return keys;
  }

  ComPtr<KLRTimeBase> root_ = MakeObject<KLRTimeBase>();
  float time_ = 0;
};

void TickGrowth(benchmark::State& state) {
  Swarm small(1'000);
  Swarm large(10'000);
  MeasureGrowth(
      state, "animators", [&] { small.Tick(); }, [&] { large.Tick(); });
}

/// Its rounds cover a whole cycle, so every segment is entered for the first time.
void TickAllocations(benchmark::State& state) {
  Swarm swarm(1'000);
  CountAllocations(state, "animators", [&] { swarm.Tick(); });
}

DIORAMIX_BENCHMARK(TickGrowth, "animators/growth", 100);
DIORAMIX_BENCHMARK(TickAllocations, "animators/allocations", 200);

}  // namespace
}  // namespace dioramix::bench
