/*
 * Builds small graphs of instances, changes one node and checks what the rest of the graph shows.
 * An instance may sit in several slots and under several parents, so links that would close a loop
 * are refused, and the first parent alone decides the world matrix. Changes travel upwards as
 * marks on the ancestors, while ownership and unlinking travel downwards. Tests that look at marks
 * build the graph first, then clear the marks and then make the change, so that what they find
 * comes from that change.
 */
#include "scene/objects/instance3d.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "component/property_caster.h"
#include "component/repository.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/material.h"
#include "support/leak_checked_test.h"

namespace dioramix {
namespace {

using Instance = ComPtr<KLRInstance3d>;

constexpr Rect kEverywhere = {-32000, -32000, 32000, 32000};

Instance Make(std::string_view name = {}) {
  Instance instance = MakeObject<KLRInstance3d>();
  instance->SetName(name);
  return instance;
}

// The parent's slot keeps the child alive, so callers may drop the returned pointer, as
// `AddTo(AddTo(root))` does with the middle node. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
Instance AddTo(const Instance& parent, std::string_view name = {}) {
  Instance child = Make(name);
  EXPECT_TRUE(parent->AppendChild(child.Get()));
  return child;
}

/// Clears the marks, as a frame does.
void Settle(const Instance& root) {
  KLRInstanceTreeIterator it(root.Get());
  // The iterator's Next() never yields the root itself, so the loop starts with the root and asks
  // the iterator for the descendants.
  for (KLRInstance3d* node = root.Get(); node; node = it.Next()) {
    node->SetFlag(kChangeMarks, false);
    node->SetDirty(false);
  }
}

void ExpectPoint(const Instance& instance, FourCC id, Point3 expected) {
  const Point3 actual = instance->GetValue<Point3>(id).value();
  EXPECT_LT(Distance(actual, expected), 1e-3f) << actual.x << " " << actual.y << " " << actual.z;
}

using Instance3dTest = LeakCheckedTest;

TEST_F(Instance3dTest, ListsItsPropertiesBeforeTheCommonOnes) {
  const Instance instance = Make();
  EXPECT_EQ(instance->GetFlags(), 193u);
  EXPECT_EQ(instance->GetPropertyCount(), 30);
  // Index 25 is the last of the instance's own properties and 26 the first common one, which
  // leaves 26 to 29 for the common ones.
  EXPECT_EQ(instance->GetPropertyId(25), "chld"_cc);
  EXPECT_EQ(instance->GetPropertyId(26), "name"_cc);
  EXPECT_FALSE(instance->HasProperty("mx34"_cc));
  // The matrix can be read under an id that HasProperty denies, but writing it is refused.
  EXPECT_EQ(instance->GetValue<Matrix34>("mx34"_cc), Matrix34::Identity());
  EXPECT_FALSE(instance->SetValue("mx34"_cc, Matrix34(2)));
}

TEST_F(Instance3dTest, InitStartsAfreshUnderTheSameParent) {
  const Instance root = Make(), middle = AddTo(root), leaf = AddTo(middle);
  root->TranslateLocal({1, 0, 0});
  middle->TranslateLocal({0, 1, 0});
  middle->SetCollapsed(true);
  middle->Init();
  EXPECT_TRUE(middle->IsDrawn());
  // The root has no parent, so its local matrix is also its world matrix. Equality here means that
  // the middle node's own translation is gone while its link to the root remains.
  EXPECT_EQ(middle->GetWorldMatrix(), root->GetLocalMatrix());
  EXPECT_EQ(leaf->GetParent(), nullptr);
}

TEST_F(Instance3dTest, PropertiesReadBackAndMarkTheAncestors) {
  const InstanceFlags none;
  const struct {
    FourCC id;
    // The two texts differ where a setter normalizes or refuses the input: 7 becomes 1, and
    // 0.99995 becomes 1. The latter equals the starting opacity and so leaves no mark, just as
    // writing a location of zero does.
    std::string_view written, read;
    // What the root, two levels above the changed leaf, must carry afterwards.
    InstanceFlags marks;
  } cases[] = {
      {"loc_"_cc, "1 2 3", "1 2 3", kChangeMarks},
      {"loc_"_cc, "0 0 0", "0 0 0", none},
      {"opac"_cc, "0.5", "0.5", kChangeMarks},
      {"opac"_cc, "0.99995", "1", none},
      {"visb"_cc, "0", "1", none},
      {"clps"_cc, "7", "1", kChangeMarks},
      {"efla"_cc, "3", "3", InstanceFlag::Changed},
      {"rlyr"_cc, "0", "0", kChangeMarks},
      {"wcol"_cc, "1 0 1", "1 0 1", InstanceFlag::Changed},
      {"cdwn"_cc, "4", "4", none},
      {"dren"_cc, "1", "0", InstanceFlag::Changed},
      {"dsha"_cc, "1", "0", InstanceFlag::ShadowChanged},
      {"drag"_cc, "1", "1", none},
      {"prel"_cc, "1", "1", kChangeMarks},
      {"prec"_cc, "0 1 0", "0 1 0", kChangeMarks},
      {"pclk"_cc, "2", "2", none},
      {"pclk"_cc, "3", "0", none},
      {"clpc"_cc, "1", "-1", none},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const Instance root = Make();
    const Instance leaf = AddTo(AddTo(root));
    Settle(root);
    SetPropertyFromText(leaf.Get(), test.id, test.written);
    EXPECT_EQ(GetPropertyAs<String>(leaf.Get(), test.id).value().View(), test.read);
    // Flags outside kChangeMarks are masked out, so the table need not list them.
    EXPECT_EQ(root->GetFlags() & kChangeMarks.ToBits(), test.marks.ToBits());
  }
}

TEST_F(Instance3dTest, TransformPartsAreSetIndependently) {
  const Instance instance = Make();
  instance->SetValue("rot_"_cc, Point3{90, 0, 30});
  instance->SetValue("scl_"_cc, Point3{2, 3, 4});
  instance->SetValue("loc_"_cc, Point3{5, 6, 7});
  // This id reports radians: 3 * pi/6 is the 90 degrees written to x, and 1 * pi/6 the 30 degrees
  // written to z. Setting scale and location afterwards must not disturb them.
  ExpectPoint(instance, "rrot"_cc, Point3{3, 0, 1} * (std::numbers::pi_v<float> / 6));
  ExpectPoint(instance, "scl_"_cc, {2, 3, 4});

  instance->SetValue("rot_"_cc, Point3{0, 0, 120});
  ExpectPoint(instance, "loc_"_cc, {5, 6, 7});
  // 120 degrees reads back as -60, which is 180 less. Setting the flag below, without writing the
  // rotation again, brings 120 back, so the flag acts on reading.
  EXPECT_NEAR(instance->GetValue<Point3>("rot_"_cc)->z, -60, 1e-3);
  instance->SetFlag(InstanceFlag::LegacyAngles, true);
  ExpectPoint(instance, "rot_"_cc, {0, 0, 120});
}

TEST_F(Instance3dTest, GrowsAgainFromAScaleOfZero) {
  const Instance instance = Make();
  instance->SetLocalMatrix(Matrix34(0));
  ExpectPoint(instance, "scl_"_cc, {0, 0, 0});
  instance->SetValue("scl_"_cc, Point3{2, 2, 2});
  // The determinant of a uniform scale of 2 is 2 * 2 * 2 = 8. Scaling the zero matrix by a factor
  // would leave it at 0, so the axes have to be rebuilt.
  EXPECT_NEAR(instance->GetLocalMatrix().Determinant(), 8, 1e-4);

  instance->SetValue("rot_"_cc, Point3{10, 20, 30});
  // A scale of zero wipes the axes out of a matrix, yet the rotation has to come back with the
  // next nonzero scale.
  instance->SetValue("scl_"_cc, Point3{});
  instance->SetValue("scl_"_cc, Point3{1, 1, 1});
  ExpectPoint(instance, "rot_"_cc, {10, 20, 30});
}

TEST_F(Instance3dTest, WorldMatrixFollowsTheFirstParent) {
  const Instance first = Make();
  const Instance second = Make();
  const Instance child = AddTo(first);
  const Instance leaf = AddTo(child);
  // The child now has two parents, and `first` stays the one that counts: the offset of 9 along z
  // given to `second` does not show in the leaf.
  second->AppendChild(child.Get());
  second->TranslateLocal({0, 0, 9});
  leaf->TranslateLocal({1, 0, 0});
  EXPECT_EQ(leaf->GetWorldMatrix().Translation(), (Point3{1, 0, 0}));

  first->SetLocalMatrix(Matrix34(2));
  EXPECT_EQ(leaf->GetWorldMatrix().Translation(), (Point3{2, 0, 0}));
  leaf->SetWorldMatrix(Matrix34::Identity());
  // With a scale of 2 above it, the leaf needs a local scale of 0.5 to reach identity in the
  // world. Its earlier translation is replaced as well.
  EXPECT_EQ(leaf->GetLocalMatrix(), Matrix34(0.5f));

  first->RemoveChild(child.Get());
  // Once `first` lets go, `second` moves up to be the first parent, and its offset reaches the
  // leaf through the child.
  EXPECT_EQ(leaf->GetWorldMatrix().Translation(), (Point3{0, 0, 9}));
}

TEST_F(Instance3dTest, RefusesAnAncestorThroughAnyParent) {
  const Instance first = Make();
  const Instance second = Make();
  const Instance shared = AddTo(first);
  const Instance leaf = AddTo(shared);
  // The shared node hangs directly under `first` and, through an unnamed node, under `second`. The
  // search for ancestors therefore has to follow both parents, not just the one used for the world
  // matrix.
  AddTo(second)->AppendChild(shared.Get());

  // The leaf itself is in the list too, since an instance may not be its own child.
  for (const Instance& ancestor : {leaf, shared, first, second}) EXPECT_FALSE(leaf->SetChildAt(3, ancestor.Get()));
  // Slot 3 lies beyond the end of the empty list, so a refused call must not have grown the list
  // either.
  EXPECT_EQ(leaf->GetChildCount(), 0);
  EXPECT_EQ(second->GetParentCount(), 0);
  // A link that skips a level closes no loop, so a descendant may also become a direct child.
  EXPECT_TRUE(first->AppendChild(leaf.Get()));
}

TEST_F(Instance3dTest, EveryWayOutOfASlotUnlinksTheChild) {
  using Removal = void (*)(KLRInstance3d&);
  // Each entry empties or refills slot 1 of a parent that holds the same child in slots 0 and 1.
  const Removal removals[] = {
      [](KLRInstance3d& parent) { parent.RemoveChildAt(1); },
      [](KLRInstance3d& parent) { parent.RemoveArrayElement("chld"_cc, 1); },
      [](KLRInstance3d& parent) { parent.SetArrayElementCount("chld"_cc, 1); },
      [](KLRInstance3d& parent) { parent.SetChildAt(1, nullptr); },
      [](KLRInstance3d& parent) { parent.SetChildAt(1, Make().Get()); },
  };
  for (const Removal remove : removals) {
    const Instance root = Make();
    const Instance parent = AddTo(root);
    const Instance child = AddTo(parent);
    parent->AppendChild(child.Get());
    remove(*parent);
    // Parents are counted once for each slot, so one of two links is left. The two references are
    // slot 0 and the local pointer.
    EXPECT_EQ(child->GetParentCount(), 1);
    EXPECT_EQ(child->GetRefCount(), 2);
    EXPECT_EQ(root->GetScreenRect(), kEverywhere);
  }
}

TEST_F(Instance3dTest, LinksThroughPropertiesTakeOnlyTheRightKind) {
  const Instance instance = Make();
  const auto material = MakeObject<KLRMaterial>();
  const auto geometry = MakeObject<KLRGeometry3d>();
  // SetValue deduces the value type from its argument, so the pointers are first converted to
  // IUnknown*. A null has to name the type explicitly.
  IUnknown* const asMaterial = material.Get();
  IUnknown* const asGeometry = geometry.Get();

  EXPECT_FALSE(instance->SetValue("geom"_cc, asMaterial));
  EXPECT_TRUE(instance->SetValue("geom"_cc, asGeometry));
  EXPECT_FALSE(instance->SetValue<IUnknown*>("geom"_cc, nullptr));
  EXPECT_EQ(instance->GetValue<IUnknown*>("geom"_cc), asGeometry);
  // Text that holds a number must not end up as an object pointer.
  EXPECT_FALSE(SetPropertyFromText(instance.Get(), "geom"_cc, "4096", "klr_rect_int"));

  EXPECT_EQ(instance->SetArrayElementCount("mats"_cc, 2), 2);
  EXPECT_FALSE(instance->AppendArrayElement("mats"_cc, BytesOf(asGeometry)));
  // The count was set to 2, which made two empty slots, so this element lands at index 2. A size
  // of 3 also shows that the refused append added no slot.
  EXPECT_TRUE(instance->AppendArrayElement("mats"_cc, BytesOf(asMaterial)));
  EXPECT_EQ(instance->GetPropertySize("mats"_cc), 3);
  EXPECT_EQ(instance->GetMaterial(1), nullptr);
  EXPECT_EQ(instance->GetMaterial(2), material.Get());
  instance->SetArrayElementCount("mats"_cc, 2);
  // Shrinking the array released the slot's reference, which leaves the local pointer.
  EXPECT_EQ(material->GetRefCount(), 1);
  // The call returns the resulting count; the list of children stays empty.
  EXPECT_EQ(instance->SetArrayElementCount("chld"_cc, INT32_MAX), 0);
}

TEST_F(Instance3dTest, OwnerSpreadsDeepestFirstAndSparesMaterials) {
  const auto repository = MakeObject<KLRRepository>();
  const Instance root = Make();
  const Instance a = AddTo(root);
  const Instance b = AddTo(a);
  const Instance c = AddTo(root);
  b->SetGeometry(MakeObject<KLRGeometry3d>().Get());
  b->SetMaterial(0, MakeObject<KLRMaterial>().Get());
  c->SetLayer2d(MakeObject<KLRInstance2d>().Get());

  ASSERT_TRUE(root->SetOwner(repository.Get()));
  // Children get their ids before their parents, and siblings in slot order: b, a, c, root. The
  // geometry of b gets an owner too, yet takes no number out of this run.
  EXPECT_EQ((std::array{b->GetId(), a->GetId(), c->GetId(), root->GetId()}), (std::array{0, 1, 2, 3}));
  EXPECT_TRUE(b->GetGeometry()->HasOwner());
  EXPECT_TRUE(c->GetLayer2d()->HasOwner());
  EXPECT_FALSE(b->GetMaterial(0)->HasOwner());
  repository->Clear();
}

TEST_F(Instance3dTest, UnlinkingStripsSharedDescendantsButDyingDoesNot) {
  const Instance outside = Make();
  const Instance shared = AddTo(outside);
  shared->SetGeometry(MakeObject<KLRGeometry3d>().Get());
  // This parent is a temporary that dies at the end of the statement. Its link goes, but the
  // shared child keeps its geometry.
  Make()->AppendChild(shared.Get());
  EXPECT_NE(shared->GetGeometry(), nullptr);
  EXPECT_EQ(shared->GetParentCount(), 1);

  const Instance root = Make();
  AddTo(root)->AppendChild(shared.Get());
  root->UnlinkSubtree();
  EXPECT_EQ(root->GetChildCount(), 0);
  // Unlinking strips the shared node although `outside` still holds it. The link from `outside`
  // survives, so making `outside` its child would still close a loop.
  EXPECT_EQ(shared->GetGeometry(), nullptr);
  EXPECT_EQ(shared->GetParentCount(), 1);
  EXPECT_FALSE(shared->AppendChild(outside.Get()));
}

// Recursing once per level would exhaust the stack in the world matrix, the loop check, the marks,
// the ownership or the destruction, each of which meets the full depth here.
TEST_F(Instance3dTest, AVeryDeepChainNeedsNoStack) {
  constexpr int32_t kDepth = 100'000;
  // In the unowned round the chain is released when `root` goes out of scope. In the owned round
  // the repository takes part as well.
  for (const bool owned : {false, true}) {
    const auto repository = MakeObject<KLRRepository>();
    const Instance root = Make();
    Instance leaf = root;
    for (int32_t i = 0; i < kDepth; ++i) {
      leaf = AddTo(leaf);
      leaf->TranslateLocal({1, 0, 0});
    }
    EXPECT_EQ(leaf->GetWorldMatrix().Translation().x, kDepth);
    EXPECT_FALSE(leaf->AppendChild(root.Get()));
    Settle(root);
    leaf->SetOpacity(0);
    EXPECT_TRUE(root->TestFlag(InstanceFlag::Changed));
    if (owned) root->SetOwner(repository.Get());
    repository->Clear();
  }
}

// Each level holds the next one in two slots, so 201 instances are joined by 2^200 paths. A call
// that followed them one by one would not finish.
TEST_F(Instance3dTest, ALadderOfSharedInstancesIsNotWalkedPathByPath) {
  const Instance root = Make();
  Instance leaf = root;
  for (int i = 0; i < 200; ++i) {
    const Instance next = AddTo(leaf);
    leaf->AppendChild(next.Get());
    leaf = next;
  }
  SetFlagOnSubtree(*root, kChangeMarks, false);
  leaf->SetOpacity(0);
  EXPECT_TRUE(root->TestFlag(InstanceFlag::ShadowChanged));
  root->SetLocalMatrix(Matrix34(2));
  EXPECT_EQ(leaf->GetWorldMatrix(), Matrix34(2));

  const Instance group = Make();
  // With a child of its own the group could contain the leaf, so the loop check has something to
  // search.
  AddTo(group);
  EXPECT_TRUE(leaf->AppendChild(group.Get()));
}

TEST_F(Instance3dTest, CollapsingChildrenMarksTheirSubtrees) {
  const Instance root = Make();
  const Instance leaf = AddTo(AddTo(root));
  const Instance sibling = AddTo(root);
  Settle(root);
  root->SetValue("clpc"_cc, 1);
  EXPECT_EQ(root->GetValue<int32_t>("clpc"_cc), 1);
  EXPECT_TRUE(leaf->TestFlag(InstanceFlag::Changed));
  // Writing the property collapses the direct children; the nodes below them are marked but keep
  // their own setting.
  EXPECT_FALSE(leaf->IsCollapsed());
  sibling->SetCollapsed(false);
  // The children now disagree, which reads as -1. An instance without children reads the same.
  EXPECT_EQ(root->GetValue<int32_t>("clpc"_cc), -1);
}

TEST_F(Instance3dTest, IteratorPassesOverEmptySlotsAndSkippedChildren) {
  const Instance root = Make();
  const Instance b = AddTo(root, "B");
  b->SetChildAt(1, Make("D").Get());
  root->SetChildAt(3, Make("C").Get());

  const auto walk = [&](const KLRInstance3d* skipped) {
    std::string visits;
    KLRInstanceTreeIterator it(root.Get());
    // The argument refers to the node returned last: true makes the iterator pass over that node's
    // children. With b skipped, D disappears and the walk goes on with C.
    while (const KLRInstance3d* node = it.Next(it.GetCurrent() == skipped)) {
      visits += node->GetName().Str() + std::to_string(it.GetDepth());
    }
    EXPECT_EQ(it.Next(), nullptr);
    return visits;
  };
  EXPECT_EQ(walk(nullptr), "B1D2C1");
  EXPECT_EQ(walk(b.Get()), "B1C1");
}

TEST_F(Instance3dTest, IteratorKeepsItsMatricesAtAnyDepth) {
  constexpr int32_t kDepth = 150;
  const Instance root = Make();
  Instance spine = root;
  // The spine child comes before its side sibling, so the walk first goes down 150 levels and
  // meets the siblings on its way back up. That shows whether the matrices of the upper levels
  // were kept.
  for (int32_t i = 0; i < kDepth; ++i) {
    spine->TranslateLocal({1, 0, 0});
    const Instance next = AddTo(spine);
    AddTo(spine);
    spine = next;
  }

  int32_t visits = 0;
  KLRInstanceTreeIterator it(root.Get(), Matrix34(2));
  for (; it.Next(); ++visits) {
    // A node at depth d has d translated nodes above it, counting the root, and the starting
    // matrix doubles the sum: at depth 3 the value is 2 * 3 = 6.
    ASSERT_EQ(it.GetParentMatrix().Translation().x, 2 * it.GetDepth());
    ASSERT_EQ(it.GetParent(), it.GetCurrent()->GetParent());
  }
  EXPECT_EQ(visits, 2 * kDepth);
}

}  // namespace
}  // namespace dioramix
