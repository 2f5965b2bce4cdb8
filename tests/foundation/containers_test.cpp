/*
 * Exercises the containers and sorts on the inputs where they could lose, move or overlap
 * elements: ranges out of bounds, destructors that call back into the array, growth under a held
 * pointer, ties and comparisons that contradict themselves. The random numbers have fixed seeds,
 * so a failure repeats.
 */
#include <gmock/gmock.h>

#include <memory>
#include <random>

#include "foundation/dyn_array.h"
#include "foundation/fixed_pool.h"
#include "foundation/hash_map.h"
#include "foundation/sort.h"

namespace dioramix {
namespace {

using testing::ElementsAre;

TEST(DynArray, ZeroFillsAndClamps) {
  DynArray<int> array = {1, 2, 3, 4, 5, 6};
  // The range covers indices -5 to 1, so only 1 and 2 go; the next call takes the 6 at index 3.
  // SetCount then adds the 0, and the two insertions are clamped to the front and the end.
  EXPECT_TRUE(array.RemoveRange(-5, 7));
  EXPECT_TRUE(array.RemoveRange(3, 100));
  EXPECT_FALSE(array.RemoveRange(0, -1));
  array.SetCount(4);
  array.InsertAt(-3, 8);
  array.InsertAt(99, 9);
  EXPECT_THAT(array, ElementsAre(8, 3, 4, 5, 0, 9));

  EXPECT_FALSE(array.SetCount(-1));
  EXPECT_FALSE(array.SetCount(INT32_MAX));
  EXPECT_FALSE(array.Reserve(INT64_MAX));
  EXPECT_TRUE(array.SetCapacity(2, false));
  EXPECT_THAT(array, ElementsAre(8, 3));
}

TEST(DynArray, ElementsLeaveBeforeTheyAreDestroyed) {
  DynArray<std::shared_ptr<void>> array;
  // The deleter runs even for a null pointer, and removes another element while the first removal
  // is under way. The array must already be consistent by then: of three elements, one is left.
  array.Add({nullptr, [&](void*) { array.RemoveAt(0); }});
  array.SetCount(3);
  array.RemoveAt(0);
  EXPECT_EQ(array.Count(), 1);
}

TEST(HashMap, OwnsExactKeysAndKeepsAddresses) {
  HashMap<String, int> map;
  bool isNew = false;
  // Held across 200 insertions, this pointer must still reach the value when the key is set again.
  const int* first = &map.SetAt(std::string("key"), 1, &isNew);
  EXPECT_TRUE(isNew);
  for (int i = 0; i < 200; ++i) map.SetAt(std::to_string(i), i);
  map.SetAt("key", 2, &isNew);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(*first, 2);
  EXPECT_EQ(map.Lookup("KEY"), nullptr);

  // A null key and an empty one are the same key to the map, so the second removal finds nothing.
  map.SetAt(String(), 3);
  EXPECT_TRUE(map.Remove(""));
  EXPECT_FALSE(map.Remove(""));
  EXPECT_EQ(map.Count(), 201);
}

TEST(FixedPool, ReusesTheLastFreedElementFirst) {
  FixedPool pool(6, 3);
  std::vector<void*> elements;
  // Each element is filled with its own number, so that one overlapping the start of another would
  // show in the next loop.
  for (int i = 0; i < 25; ++i) elements.push_back(std::memset(pool.Alloc(), i, 6));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(*static_cast<char*>(elements[i]), i);
  pool.Free(elements[3]);
  pool.Free(elements[17]);
  EXPECT_EQ(pool.Alloc(), elements[17]);
  EXPECT_EQ(pool.Alloc(), elements[3]);
}

TEST(Sort, AgreesWithTheStandardSort) {
  std::mt19937 random(1);
  for (const int count : {0, 1, 2, 3, 15, 16, 17, 100, 5000}) {
    // A range of 1 makes all items equal, and 4 makes many ties.
    for (const unsigned range : {1u, 4u, 100000u}) {
      DynArray<unsigned> items;
      for (int i = 0; i < count; ++i) items.Add(random() % range);
      DynArray<unsigned> expected = items;
      std::sort(expected.begin(), expected.end());

      SortIndex<unsigned> index;
      ASSERT_TRUE(index.Sort(items));
      for (int i = 0; i < count; ++i) ASSERT_EQ(index.At(i), expected[i]);
      ASSERT_TRUE(index.Sort(items, Ascending(), false));
      EXPECT_EQ(items, expected);
    }
  }
}

TEST(Sort, ShortListsKeepTiesInOrderExceptAPairByIndex) {
  DynArray<int> items = {7, 7};
  SortIndex<int> index;
  index.Sort(items);
  EXPECT_THAT(std::vector(index.Order().begin(), index.Order().end()), ElementsAre(1, 0));
  items.Add(7);
  index.Sort(items);
  EXPECT_THAT(std::vector(index.Order().begin(), index.Order().end()), ElementsAre(0, 1, 2));
}

TEST(Sort, LosesNothingUnderAnInconsistentOrder) {
  std::mt19937 random(2);
  std::vector<int> all(500);
  std::iota(all.begin(), all.end(), 0);
  // A comparison that answers always -1, always 1 or at random may leave any order, but no item
  // may be lost or doubled.
  for (const int answer : {-1, 1, 0}) {
    std::vector<int> items = all;
    SortInPlace(items, [&](int, int) { return answer != 0 ? answer : static_cast<int>(random() % 3) - 1; });
    EXPECT_TRUE(std::is_permutation(items.begin(), items.end(), all.begin()));
  }
}

}  // namespace
}  // namespace dioramix
