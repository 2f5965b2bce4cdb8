#pragma once

#include <gmock/gmock.h>

#include <string_view>

#include "animation/reset_verts_animator.h"
#include "animation/skeleton/boner.h"
#include "animation/vert_morph.h"
#include "outside/normals/smooth_normals.h"
#include "scene/normal_generator.h"
#include "scene/scene.h"
#include "support/fake_services.h"
#include "support/meshes.h"

namespace dioramix {

/// Unit squares in a row along x. Column c has the vertices 2c, at (c, 0, 0), and 2c + 1, at (c, 1, 0).
inline Mesh MakeStrip(uint32_t cells) {
  Mesh mesh;
  for (uint32_t column = 0; column <= cells; ++column) {
    mesh.positions.Add({static_cast<float>(column), 0, 0});
    mesh.positions.Add({static_cast<float>(column), 1, 0});
  }
  for (uint32_t v = 0; v < 2 * cells; v += 2) {
    mesh.positionIndices.Append(std::array{v, v + 2, v + 1, v + 1, v + 2, v + 3});
  }
  return mesh;
}

/// The faces of the cells [first, end) of a strip.
inline KLRVertexGroup& AddFaceGroup(KLRGeometry3d& strip, std::string_view name, uint32_t first, uint32_t end) {
  strip.GetVertexGroups().Add(std::make_unique<KLRVertexGroup>());
  KLRVertexGroup& group = *strip.GetVertexGroups().Last();
  group.name = name;
  group.members.SetBitCount(strip.GetFaceCount());
  for (uint32_t face = 2 * first; face < 2 * end; ++face) group.members.Set(face);
  return group;
}

/// A strip of four cells with the face groups "left" and `right`, which meet at column 2.
inline ComPtr<KLRGeometry3d> MakeLimb(std::string_view right = "right") {
  const ComPtr<KLRGeometry3d> limb = MakeObject<KLRGeometry3d>();
  limb->GetMesh() = MakeStrip(4);
  AddFaceGroup(*limb, "left", 0, 2);
  AddFaceGroup(*limb, right, 2, 4);
  return limb;
}

inline Matrix34 Moved(Point3 offset) {
  Matrix34 matrix = Matrix34::Identity();
  matrix.Translate(offset);
  return matrix;
}

/// A scene that is ticked by hand, with a limb under a reset-verts animator.
class DeformerTest : public ::testing::Test {
 protected:
  DeformerTest() {
    services->AddClass(INormalGenerator::kClassPath, CreateNormalGenerator);
    scene->SetServices(services.Get());
    skin->SetGeometry(limb.Get());
    reset->AddTarget(skin.Get(), 0);
  }

  ComPtr<KLRInstance3d> AddInstance(std::string_view name = {}, KLRInstance3d* parent = nullptr) {
    const ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
    instance->SetName(name);
    (parent ? parent : scene->GetRootInstance())->AppendChild(instance.Get());
    return instance;
  }

  /// A running deformer; below a `parent`, with the skin as its target.
  template <class T>
  ComPtr<T> Add(IKLRTimeBase* parent = nullptr) {
    const ComPtr<T> deformer = MakeObject<T>();
    deformer->TakeService(scene.Get(), ComponentService::Scene);
    deformer->SetRunning(true);
    (parent ? parent : clock.Get())->AddChild(deformer.Get());
    if (parent) deformer->AddTarget(skin.Get(), 0);
    return deformer;
  }

  ComPtr<KLRVertMorph> AddMorph(std::string_view group, float amount) {
    const ComPtr<KLRVertMorph> morph = Add<KLRVertMorph>(reset.Get());
    morph->SetGroupName(group);
    morph->SetValue("mamt"_cc, amount);
    return morph;
  }

  ComPtr<KLRBoner> AddBone(std::string_view group, Point3 offset = {}) {
    const ComPtr<KLRBoner> bone = Add<KLRBoner>(reset.Get());
    bone->SetGroupName(group);
    bone->SetBoneInstance(AddInstance().Get());
    bone->GetBoneInstance()->SetLocalMatrix(Moved(offset));
    return bone;
  }

  /// Ticks, and then clears the marks as drawing does. Answers whether there was anything to draw.
  bool Frame(float seconds = 0.02f) {
    clock->TickChildren(nullptr, time += seconds);
    KLRInstance3d& root = *scene->GetRootInstance();
    const bool changed = root.TestFlag(kChangeMarks) || limb->IsDirty();
    SetFlagOnSubtree(root, kChangeMarks, false);
    SetFlagOnSubtree(root, ComponentFlag::Dirty, false);
    limb->SetDirty(false);
    return changed;
  }

  Point3 Vertex(size_t index) const { return limb->GetPositions()[index]; }

  const ComPtr<FakeServices> services = MakeObject<FakeServices>();
  const ComPtr<KLRScene> scene = MakeObject<KLRScene>();
  const ComPtr<KLRTimeBase> clock = MakeObject<KLRTimeBase>();
  const ComPtr<KLRGeometry3d> limb = MakeLimb();
  const ComPtr<KLRInstance3d> skin = AddInstance();
  const ComPtr<KLRResetVertsAnimator> reset = Add<KLRResetVertsAnimator>();
  float time = 0;
};

}  // namespace dioramix
