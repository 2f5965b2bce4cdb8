/*
 * Builds the key group that brings the camera back to its present pose, with one child animator
 * for each of four properties. A group already in the scene is reused; if a child is missing or of
 * another type, all four are hung in again in track order, and those that were found are kept.
 * Each call then replaces the keys, so the latest pose is the one returned to.
 */
#include "loader/camera_home.h"

#include <algorithm>
#include <array>

#include "animation/key_group.h"
#include "animation/keys/typed_keys_animators.h"
#include "scene/object_resolver.h"
#include "scene/objects/camera.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr float kHomeSeconds = 1.5f;

/// One property of the camera, and the animator that takes it home.
struct Track {
  std::string_view name;
  FourCC property;
  KeyKind kind;
};

// The position in this table is the child's index in the group, so a new order would pair the
// animators of an existing group with the wrong properties.
constexpr std::array<Track, 4> kTracks = {{
    {"KLRGoHomeRot", "rot_"_cc, KeyKind::Point3},
    {"KLRGoHomePos", "tra_"_cc, KeyKind::Point3},
    {"KLRGoHomePiv", "pivt"_cc, KeyKind::Point3},
    {"KLRGoHomeDst", "orbd"_cc, KeyKind::Real},
}};

/// In the order of the tracks.
using Animators = std::array<ComPtr<KLRKeysAnimator>, kTracks.size()>;

Animators GetAnimators(const KLRKeyGroup& group) {
  Animators animators;
  for (size_t i = 0; i < animators.size(); ++i) {
    animators[i] = Query<KLRKeysAnimator>(group.GetChildTime(static_cast<int32_t>(i)));
  }
  return animators;
}

void CompleteGroup(KLRScene& scene, KLRKeyGroup& group, Animators& animators) {
  group.ClearChildren();
  for (size_t i = 0; i < animators.size(); ++i) {
    if (!animators[i]) {
      animators[i] = MakeObject<TypedKeysAnimator>(*FindKeyKind(kTracks[i].kind));
      animators[i]->SetName(kTracks[i].name);
    }
    group.AddChild(animators[i].Get(), scene.GetRepository());
    // A kept animator may still have its target, and adding it again without clearing could double
    // it.
    animators[i]->ClearTargets();
    animators[i]->AddTarget(scene.GetCamera(), kTracks[i].property);
  }
  group.SetRuno(true);

  // A group found by its path has a name already; only a new one is named and added to the scene.
  if (!group.GetName().IsEmpty()) return;
  group.SetName("KLRCameraHome");
  group.ClearTime();
  group.SetFlag(TimeFlag::AutoStop, true);
  scene.AddTime(&group, scene.GetRepository());
}

KeyValue GetPresentValue(KLRCamera& camera, const Track& track) {
  if (track.kind == KeyKind::Real) return camera.GetValue<float>(track.property).value_or(0);
  return camera.GetValue<Point3>(track.property).value_or(Point3{});
}

void SetKeys(KLRKeysAnimator& animator, const Track& track, KLRCamera& camera) {
  animator.RemoveAllKeys();
  animator.ClearTime();
  const KLRKeyFormat format(animator, track.kind);
  // The first key is given no value, as the pose to start from is known only when the group is
  // triggered.
  format.AddKey(0, std::nullopt);
  format.AddKey(kHomeSeconds, GetPresentValue(camera, track));
  animator.UpdateDuration();
}

}  // namespace

void BuildCameraHome(KLRScene& scene) {
  const ComPtr<IKLRComponent> known = ResolveObjectPath(&scene, "KLRAnimator.KLRCameraHome");
  const ComPtr<KLRKeyGroup> group = known ? Query<KLRKeyGroup>(known) : MakeObject<KLRKeyGroup>();
  if (!group) return;

  Animators animators = GetAnimators(*group);
  if (std::find(animators.begin(), animators.end(), nullptr) != animators.end())
    CompleteGroup(scene, *group, animators);

  for (size_t i = 0; i < animators.size(); ++i) SetKeys(*animators[i], kTracks[i], *scene.GetCamera());
  group->ComputeDuration();
  group->SetRunning(false);
  group->CaptureAll();
}

}  // namespace dioramix
