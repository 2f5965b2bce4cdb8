/*
 * Checks a list that keeps named values one behind the other in a single run of bytes, found by
 * name or by byte offset. Adding answers the new number of entries, or 0 when the name is already
 * taken. Names are counted apart from entries, since a name may have no value and a value no name.
 */
#include "component/property_list.h"

#include "lamp.h"

namespace dioramix {
namespace {

using PropertyListTest = LeakCheckedTest;

TEST_F(PropertyListTest, OffsetsFollowTheEntries) {
  const ComPtr<KLRPropertyList> list = MakeObject<KLRPropertyList>();
  EXPECT_EQ(list->AddValue("a", 1.0f), 1);
  EXPECT_EQ(list->AddText("b", "hello"), 2);
  EXPECT_EQ(list->AddValue("c", Point2{3, 4}), 3);
  EXPECT_EQ(list->AddValue("a", 2.0f), 0);
  // 'a' takes 20 bytes, 16 of them before its 4 bytes of data. 'b' takes 16 + 6 = 22, rounded up
  // to 24, so 'c' starts at 20 + 24 = 44.
  EXPECT_EQ(list->FindOffset("c"), 44);
  EXPECT_EQ(list->CreateIterator(20)->GetSize(), 6);

  EXPECT_TRUE(list->Remove("b"));
  EXPECT_EQ(list->FindOffset("b"), -1);
  EXPECT_EQ(list->CreateIterator(list->FindOffset("c"))->GetName(), "c");
  // Offset 3 lies inside the first entry, not at the start of one.
  EXPECT_FALSE(list->CreateIterator(3)->HasValue());
}

TEST_F(PropertyListTest, AValueOfNoBytesTakesItsNameButAddsNoEntry) {
  const ComPtr<KLRPropertyList> list = MakeObject<KLRPropertyList>();
  EXPECT_EQ(list->Add("none", property_type::kInt, {}), 0);
  EXPECT_FALSE(list->CreateIterator(list->FindOffset("none"))->HasValue());
  EXPECT_EQ(list->AddValue("a", 1), 1);
  EXPECT_EQ(list->Add({}, property_type::kInt, {}), 1);
  EXPECT_EQ(list->AddValue("b", 2), 2);
  EXPECT_EQ(list->AddValue("none", 3), 0);

  // The name keeps the offset at which it was added, where 'a' now begins; Find must not return
  // that entry for it.
  EXPECT_EQ(list->FindOffset("none"), 0);
  EXPECT_EQ(list->Find("none"), nullptr);
  EXPECT_EQ(list->FindOffset("b"), 20);
  EXPECT_EQ(list->CreateIterator(20)->GetName(), "b");
  EXPECT_EQ(list->GetNameCount(), 3);
  EXPECT_EQ(list->GetName(0), "none");

  const ComPtr<KLRPropertyList> other = MakeObject<KLRPropertyList>();
  other->AddValue("none", 4);
  EXPECT_TRUE(list->Merge(other.Get()));
  // 'none' is taken even without a value, so the merge skips it.
  EXPECT_EQ(list->GetCount(), 2);

  EXPECT_TRUE(list->Remove("none"));
  EXPECT_FALSE(list->Remove("none"));
  EXPECT_EQ(list->FindOffset("none"), -1);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetName(0), "a");
}

TEST_F(PropertyListTest, MergeAddsOnlyNewNames) {
  const ComPtr<KLRPropertyList> list = MakeObject<KLRPropertyList>();
  const ComPtr<KLRPropertyList> other = MakeObject<KLRPropertyList>();
  list->AddValue("a", 1);
  other->AddValue({}, 2);
  other->AddValue("x", 3);
  other->AddValue("a", 4);
  // The unnamed value has no place among the names.
  EXPECT_EQ(other->GetNameCount(), 2);
  EXPECT_EQ(other->GetName(0), "x");

  EXPECT_TRUE(list->Merge(other.Get()));
  std::vector<int32_t> values;
  for (const auto walk = list->CreateEnumerator(); walk->HasValue(); walk->Next()) {
    values.push_back(*ReadValue<int32_t>(walk->GetData()));
  }
  // 'a' keeps its 1, and the unnamed 2 is left out.
  EXPECT_EQ(values, (std::vector{1, 3}));
}

}  // namespace
}  // namespace dioramix
