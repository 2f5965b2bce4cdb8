/*
 * Reads the elements of mesh deformers and of the joint chain. The four deformer readers set their
 * own attributes first and then end in `ReadDeformer`, which hands over the scene and reads timing
 * and targets. The chain takes its timing alone and builds its targets from its "Target" children,
 * pairing each with a node in its solver. Lookups by name happen as the element is read, and a
 * failed one leaves the setter uncalled.
 */
#include "loader/readers/deformer_readers.h"

#include <array>

#include "component/property_table.h"
#include "loader/dispatcher.h"
#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/time_attributes.h"

namespace dioramix {
namespace {

constexpr std::array<std::string_view, 3> kOriginNames = {"OriginX", "OriginY", "OriginZ"};
constexpr std::array<std::string_view, 3> kEndNames = {"EndptX", "EndptY", "EndptZ"};

bool ReadDeformer(LoadState& load, KLRDeformer& deformer, KLRXmlNode& element) {
  deformer.SetScene(&load.GetScene());
  return ReadTimeAndTargets(load, deformer, element);
}

// Null if there is no such instance, which a check hears of; callers then keep what the deformer
// already has.
KLRInstance3d* FindInstance(const LoadState& load, const KLRXmlNode& element, std::string_view attribute) {
  KLRInstance3d* instance = load.FindByName<KLRInstance3d>(element.GetAttribute(attribute));
  if (LoadCheck* check = load.GetCheck())
    check->ExpectFound(element, attribute, instance != nullptr, "it is passed over");
  return instance;
}

template <class Deformer>
void ReadBlendNormals(const KLRXmlNode& element, Deformer& deformer) {
  if (const auto value = element.GetIntAttribute("BlendNormals")) deformer.SetBlendNormals(IsSwitchOn(*value));
}

bool AddSegment(LoadState& load, KLRIKChain& chain, const KLRXmlNode& element, Point3 origin, Point3 end) {
  const std::optional<LoadTarget> target = ResolveTarget(load, element);
  // A target can resolve to some other kind of object, which is refused here before the chain is
  // changed.
  if (!target || !target->object->GetInterfaceById(KLRInstance3d::kTypeCode)) return false;
  if (!chain.AddTarget(target->object.Get(), target->property)) return false;
  // Runs after the target was accepted, so that a refused target leaves no node without a partner.
  chain.GetSolver().AddNode(/*weight=*/1, origin, end);
  return true;
}

}  // namespace

bool ReadVertMorphElement(LoadState& load, KLRVertMorph& morph, KLRXmlNode& element) {
  if (const auto group = element.GetAttributeText("MorphGroup")) morph.SetGroupName(*group);
  return ReadDeformer(load, morph, element);
}

bool ReadResetVertsElement(LoadState& load, KLRResetVertsAnimator& reset, KLRXmlNode& element) {
  // Any integer but 0 switches this on, negative ones too, unlike "Rigid" below.
  if (const auto zeroed = element.GetIntAttribute("GetsZeroed")) reset.SetGetsZeroed(*zeroed != 0);
  const ComPtr<IKLRComponent> root = load.FindObject<IKLRComponent>(element.GetAttribute("LocalRoot"));
  if (root) reset.SetLocalRoot(root.Get());
  if (LoadCheck* check = load.GetCheck())
    check->ExpectFound(element, "LocalRoot", root != nullptr, "it is passed over");
  return ReadDeformer(load, reset, element);
}

bool ReadBonerElement(LoadState& load, KLRBoner& bone, KLRXmlNode& element) {
  // Just positive numbers count: both 0 and -1 make the bone not rigid.
  if (const auto rigid = element.GetIntAttribute("Rigid")) bone.SetRigid(*rigid > 0);
  ReadBlendNormals(element, bone);
  if (const std::string_view group = element.GetAttribute("BonedGroup"); !group.empty()) bone.SetGroupName(group);
  if (KLRInstance3d* instance = FindInstance(load, element, "BoneTransform")) bone.SetBoneInstance(instance);
  return ReadDeformer(load, bone, element);
}

bool ReadMagnetElement(LoadState& load, KLRPzrMagnet& magnet, KLRXmlNode& element) {
  ReadBlendNormals(element, magnet);
  if (KLRInstance3d* handle = FindInstance(load, element, "MagTransform")) magnet.SetTransformInstance(handle);
  if (KLRInstance3d* base = FindInstance(load, element, "MagBase")) magnet.SetBaseInstance(base);
  if (KLRInstance3d* zone = FindInstance(load, element, "MagZone")) magnet.SetZoneInstance(zone);
  return ReadDeformer(load, magnet, element);
}

bool ReadIKChainElement(LoadState& load, KLRIKChain& chain, KLRXmlNode& element) {
  chain.SetScene(&load.GetScene());
  ReadTimeAttributes(chain, element);
  const std::string_view goalName = element.GetAttribute("Goal");
  if (!goalName.empty()) chain.SetGoalName(goalName);
  // The name is set above in any case; the instance itself is handed over just when it already
  // exists.
  if (KLRInstance3d* goal = load.FindByName<KLRInstance3d>(goalName)) chain.SetGoal(goal);
  // The chain looks its goal up by name as it runs, so a later element may define it.
  if (LoadCheck* check = load.GetCheck(); check && !goalName.empty()) {
    check->GetNames(load.GetScene())
        .ExpectObject(check->PlaceOf(element, "Goal"), LoadCheck::Quote(element, "Goal"), std::string(goalName),
                      "the chain reaches for nothing");
  }

  // Both points live outside the loop, so that coordinates carry over. If the chain has "OriginY"
  // 5 and its first "Target" names no origin, that segment starts at y 5. `end` starts at zeros.
  Point3 origin;
  Point3 end;
  ReadComponents(element, kOriginNames, origin);
  chain.GetSolver().SetOrigin(origin);
  for (KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() != "Target") {
      // A child that is no "Target" can fail the whole chain too, and the children after it are
      // then not read.
      if (!DispatchElement(load, child)) return false;
      continue;
    }
    ReadComponents(child, kOriginNames, origin);
    ReadComponents(child, kEndNames, end);
    // Segments that were added before the failure stay in the chain.
    if (!AddSegment(load, chain, child, origin, end)) return false;
  }
  return true;
}

}  // namespace dioramix
