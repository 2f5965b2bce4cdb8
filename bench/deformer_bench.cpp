// The cost of one frame of a deformed mesh, normals and bounds included.

#include <string>

#include "animation/reset_verts_animator.h"
#include "animation/skeleton/boner.h"
#include "animation/skeleton/magnet.h"
#include "animation/vert_morph.h"
#include "comparison.h"
#include "player/scene_host.h"

namespace dioramix::bench {
namespace {

constexpr uint32_t kColumns = 100;
constexpr uint32_t kBoneCount = 10;
constexpr float kSpacing = 0.01f;

/// A sheet that a morph, a row of bones and a magnet all work on.
class Sheet {
 public:
  // The grid has to be filled before the bones are added, because `AddBone` sizes and fills its
  // groups by the geometry's face count.
  explicit Sheet(uint32_t rows) {
    MakeGrid(rows);
    skin_->SetGeometry(geometry_.Get());
    reset_->SetServices(host_.Get());
    reset_->AddTarget(skin_.Get(), 0);
    reset_->SetRunning(true);

    morph_->SetGroupName("swell");
    for (uint32_t bone = 0; bone < kBoneCount; ++bone) AddBone(bone);
    const auto magnet = Add<KLRPzrMagnet>();
    // The zone's scale grows with the sheet: 1 for 100 rows and 10 for 1,000.
    magnet->SetZoneInstance(PlacedAt({}, static_cast<float>(rows) * kSpacing).Get());
    magnet->SetBaseInstance(PlacedAt({}).Get());
    magnet->SetTransformInstance(PlacedAt({0, 0, 0.1f}).Get());
  }

  // The body runs before any member is released, so the host closes while the geometry and the
  // animators still exist.
  ~Sheet() { host_->Close(); }

  void Tick() {
    morph_->SetAmount(0.5f);
    // The time goes up by one on each call, so successive ticks never see the same time.
    reset_->Tick(nullptr, ++time_);
  }

 private:
  static ComPtr<KLRInstance3d> PlacedAt(Point3 place, float scale = 1) {
    const auto instance = MakeObject<KLRInstance3d>();
    Matrix34 matrix(scale);
    matrix.Translate(place);
    instance->SetLocalMatrix(matrix);
    return instance;
  }

  template <class T>
  ComPtr<T> Add() {
    const ComPtr<T> deformer = MakeObject<T>();
    deformer->AddTarget(skin_.Get(), 0);
    deformer->SetRunning(true);
    reset_->AddChild(deformer.Get());
    return deformer;
  }

  void MakeGrid(uint32_t rows) {
    NamedArray& swell = *geometry_->GetNamedArrays().AddNew();
    swell.name = "swell";
    for (uint32_t v = 0; v < rows * kColumns; ++v) {
      const uint32_t row = v / kColumns, column = v % kColumns;
      geometry_->GetPositions().Add(Point3{static_cast<float>(column), static_cast<float>(row), 0} * kSpacing);
      swell.data.Add({v, {0, 0, static_cast<float>(column) * kSpacing}});
      // Vertices in the last row and column start no cell. 100 rows therefore give 99 x 99 cells,
      // or 19,602 triangles.
      if (row + 1 == rows || column + 1 == kColumns) continue;
      // Two triangles that share a diagonal: vertex 0 gives 0, 1, 100 and 100, 1, 101.
      geometry_->GetPositionIndices().Append(std::array{v, v + 1, v + kColumns, v + kColumns, v + 1, v + kColumns + 1});
    }
  }

  void AddBone(uint32_t number) {
    const uint32_t faces = geometry_->GetFaceCount();
    auto group = std::make_unique<KLRVertexGroup>();
    group->name = std::to_string(number);
    group->members.SetBitCount(faces);
    // Splits the faces into ten nearly equal runs in index order, each face in exactly one group.
    // Of 19,602 faces, 0 to 1960 go to bone 0, and 1961 starts bone 1.
    for (uint32_t face = 0; face < faces; ++face) group->members.Set(face, face * kBoneCount / faces == number);

    const auto bone = Add<KLRBoner>();
    bone->SetGroupName(group->name);
    bone->SetBoneInstance(PlacedAt({0, 0, static_cast<float>(number) * kSpacing}).Get());
    // Moving the group empties the local pointer, so this comes after the last use of its name.
    geometry_->GetVertexGroups().Add(std::move(group));
  }

  ComPtr<SceneHost> host_ = MakeObject<SceneHost>(MakeObject<ClassCatalog>(), PageSettings());
  ComPtr<KLRGeometry3d> geometry_ = MakeObject<KLRGeometry3d>();
  ComPtr<KLRInstance3d> skin_ = MakeObject<KLRInstance3d>();
  ComPtr<KLRResetVertsAnimator> reset_ = MakeObject<KLRResetVertsAnimator>();
  // This initializer calls `Add`, which uses `skin_` and `reset_`, so both must be declared above
  // it. It also makes the morph the first child of `reset_`, ahead of the bones and the magnet.
  ComPtr<KLRVertMorph> morph_ = Add<KLRVertMorph>();
  float time_ = 0;
};

/// 10,000 vertices against 100,000.
void FrameGrowth(benchmark::State& state) {
  Sheet small(100);
  Sheet large(1'000);
  MeasureGrowth(
      state, "deformers", [&] { small.Tick(); }, [&] { large.Tick(); });
}

DIORAMIX_BENCHMARK(FrameGrowth, "deformers/growth", 20);

}  // namespace
}  // namespace dioramix::bench
