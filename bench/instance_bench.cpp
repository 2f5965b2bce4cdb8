/*
 * Measures how building and dismantling a flat instance tree scales, and how often moving and
 * walking one allocates. Both benchmarks use a crowd whose instances hang directly under one root
 * and share one geometry and one material. The constructor links everything through the
 * repository, and the destructor takes it apart again.
 */
#include "comparison.h"
#include "component/repository.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"

namespace dioramix::bench {
namespace {

/// Instances under one parent that share a geometry and a material.
struct Crowd {
  explicit Crowd(int32_t count) {
    root->SetOwner(repository.Get());
    const auto geometry = MakeObject<KLRGeometry3d>();
    const auto material = MakeObject<KLRMaterial>();
    for (int32_t i = 0; i < count; ++i) {
      const auto instance = MakeObject<KLRInstance3d>();
      instance->SetGeometry(geometry.Get(), repository.Get());
      instance->SetMaterial(0, material.Get(), repository.Get());
      root->AppendChild(instance.Get());
    }
  }
  ~Crowd() {
    // Clears both explicitly while they still exist; the members themselves are released only
    // after this body.
    root->Clear();
    repository->Clear();
  }

  ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  ComPtr<KLRInstance3d> root = MakeObject<KLRInstance3d>();
};

void BuildAndTearDown(benchmark::State& state) {
  // Each crowd dies inside its lambda, so the time includes the teardown.
  MeasureGrowth(
      state, "instance-tree", [] { Crowd crowd(10'000); }, [] { Crowd crowd(100'000); });
}

void MoveAndWalk(benchmark::State& state) {
  const Crowd crowd(100'000);
  CountAllocations(state, "instance-walk", [&] {
    crowd.root->TranslateLocal({1, 0, 0});
    KLRInstanceTreeIterator it(crowd.root.Get());
    while (KLRInstance3d* instance = it.Next()) benchmark::DoNotOptimize(instance->GetWorldMatrix());
  });
}

DIORAMIX_BENCHMARK(BuildAndTearDown, "instance-tree", 5);
DIORAMIX_BENCHMARK(MoveAndWalk, "instance-walk", 5);

}  // namespace
}  // namespace dioramix::bench
