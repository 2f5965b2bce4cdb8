/*
 * Checks the order in which instances are drawn and which of them get listed at all. The first
 * tests fill a DisplayList by hand and read the result back as a string of names, so order and
 * layer breaks show in one comparison. The others build scene trees and judge the listing by
 * pixels, triangle counts and the dirty rectangle.
 */
#include "scene/render/display_list.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "../stage.h"

namespace dioramix {
namespace {

struct Item {
  char name;
  int32_t layer = 0;
  int32_t sortKey = 0;
  float minDepth = 0;
  float maxDepth = 0;
};

/// The names in sorted order, layer after layer as they are drawn, with a blank after each.
std::string SortedIn(DisplayList& list, const std::vector<Item>& items, const DisplayOrder& order) {
  list.Reset(order);
  for (const Item& item : items) {
    const ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
    instance->SetRenderLayer(item.layer);
    instance->SetSortKey(item.sortKey);
    list.Add({instance, {}, item.minDepth, item.maxDepth, {}});
  }
  list.Sort();

  std::string names;
  // TakeTopLayer shortens the remaining span, which is what ends this loop. The rank's index is
  // the position at which the entry was added, so it leads back to the item's name.
  for (auto remaining = list.GetRanks(); !remaining.empty(); names += ' ') {
    for (const DisplayList::Rank& rank : list.TakeTopLayer(remaining)) names += items[rank.index].name;
  }
  return names;
}

std::string Sorted(const std::vector<Item>& items, const DisplayOrder& order) {
  DisplayList list;
  return SortedIn(list, items, order);
}

TEST(DisplayList, TheSortModeChoosesTheDepthAndTiesKeepTheirOrder) {
  const std::vector<Item> items{{'a', 0, 0, 1, 9}, {'b', 0, 0, 2, 3}, {'c', 0, 0, 4, 5}, {'d', 0, 0, 2, 3}};
  // Smaller values come first. Farthest compares the minimum depths 1, 2, 4, 2, Nearest the
  // maximum depths 9, 3, 5, 3, and Middle the midpoints 5, 2.5, 4.5, 2.5. The equal b and d stay
  // as they were added.
  EXPECT_EQ(Sorted(items, {.sortMode = SortMode::Farthest}), "abdc ");
  EXPECT_EQ(Sorted(items, {.sortMode = SortMode::Nearest}), "bdca ");
  EXPECT_EQ(Sorted(items, {.sortMode = SortMode::Middle, .highestFirst = false}), "bdca ");
  // NaN compares false with everything, so it needs a place of its own to keep the order
  // consistent: the end.
  EXPECT_EQ(Sorted({{'a', 0, 0, NAN}, {'b', 0, 0, 1}, {'c', 0, 0, -1}}, {}), "cba ");
}

TEST(DisplayList, LayersAreDrawnFromTheHighestWhateverTheirNumbersAndSortKeys) {
  // The extreme layers catch a comparison by subtraction, which would overflow.
  const std::vector<Item> items{{'a', INT32_MIN, 7}, {'b', 2}, {'c', INT32_MAX}, {'d', 2, 1}};
  EXPECT_EQ(Sorted(items, {}), "c db a ");
  // Turning the direction swaps the sort keys inside layer 2, but the layers still run from the
  // highest.
  EXPECT_EQ(Sorted(items, {.highestFirst = false}), "c bd a ");
  // Without layers there is one run, ordered by key: 7, 1, 0, 0. The tied c and b then go by
  // layer, though b was added first.
  EXPECT_EQ(Sorted(items, {.byLayer = false}), "adcb ");
  EXPECT_EQ(Sorted(items, {.highestFirst = false, .byLayer = false}), "bcda ");
}

TEST(DisplayList, AListFilledAgainSortsAsANewOneDoes) {
  // The same frame again, then one whose order has changed, one with an entry more, and one of ties.
  const std::vector<std::vector<Item>> frames{
      {{'a', 0, 0, 1}, {'b', 0, 0, 2}, {'c', 0, 0, 3}},
      {{'a', 0, 0, 1}, {'b', 0, 0, 2}, {'c', 0, 0, 3}},
      {{'a', 0, 0, 1}, {'b', 0, 0, 2}, {'c', 0, 0, 0}},
      {{'a', 0, 0, 1}, {'b', 0, 0, 2}, {'c', 0, 0, 0}, {'d', 0, 0, 5}},
      {{'a', 0, 0, 2}, {'b', 0, 0, 2}, {'c', 0, 0, 2}, {'d', 0, 0, 2}},
  };
  DisplayList list;
  // The frame before the ties sorts to "cabd". A list that started from that order would keep c in
  // front among the ties, where a new list gives "abcd".
  for (const std::vector<Item>& items : frames) EXPECT_EQ(SortedIn(list, items, {}), Sorted(items, {}));
  EXPECT_EQ(SortedIn(list, frames[2], {}), "cab ");
}

using Listing = Stage;

TEST_F(Listing, CollapsingHidesTheChildrenButInvisibilityDoesNot) {
  KLRInstance3d* parent = AddCube(kRed, {-1, 0, 0});
  // The child's place is relative to its parent, so -1 + 1 puts it in the middle of the view.
  AddCube(kBlue, {1, 0, 0}, parent);
  parent->SetVisible(false);
  Paint();
  EXPECT_EQ(CountPixels(kRed), 0);
  EXPECT_EQ(PixelAt(kMiddle), kBlue);

  parent->SetCollapsed(true);
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kWhite);
}

TEST_F(Listing, ABillboardKeepsItsScaleAndLosesItsParentsRotation) {
  KLRInstance3d* parent = AddGroup();
  parent->SetValue("scl_"_cc, Point3{1.5f, 1.5f, 1.5f});
  AddCube(kBlue, {}, parent)->SetFlag(InstanceFlag::Billboard, true);
  Paint();
  const int32_t upright = CountPixels(kBlue);
  parent->SetValue("rot_"_cc, Point3{30, 40, 50});
  Paint();
  // At 1.5 times its size the cube's front is about 92 pixels wide; without the parent's scale it
  // would be about 57 and fail here.
  EXPECT_GT(upright, 90 * 90);
  EXPECT_EQ(CountPixels(kBlue), upright);
}

TEST_F(Listing, ATreeIsCutBelowItsSixtyFifthLevel) {
  KLRInstance3d* parent = nullptr;
  for (int level = 0; level < 70; ++level) parent = AddCube(kBlue, {}, parent);
  scene->UpdateFrame(device, UpdateFlag::ListAll);
  EXPECT_EQ(scene->GetTrianglesListed(), 65u * 12);
}

TEST_F(Listing, ATreeOfCountlessSharedBranchesIsCutShort) {
  AddCube(kBlue);
  KLRInstance3d* parent = AddGroup();
  for (int level = 0; level < 50; ++level) {
    KLRInstance3d* child = AddGroup({}, parent);
    // AddGroup has already attached the child, so this makes it a child twice. Fifty such levels
    // give 2^50 paths, far too many to walk.
    parent->AppendChild(child);
    parent = child;
  }
  scene->SetShadow(true);
  Paint();
  EXPECT_EQ(PixelAt(kMiddle), kBlue);
}

TEST_F(Listing, OnlyASurveyLooksBeyondTheClipAndItListsOnlyWhatChanged) {
  KLRInstance3d* cube = AddCube(kBlue, {20, 0, 0});
  // FullRedraw reports the change although the cube lies far to the right of the view, while
  // ListAll finds nothing to draw inside it.
  EXPECT_TRUE(scene->UpdateFrame(device, UpdateFlag::FullRedraw));
  EXPECT_GT(scene->GetDirtyRect().left, kView.right);
  EXPECT_FALSE(scene->UpdateFrame(device, UpdateFlag::ListAll));

  cube->SetValue("loc_"_cc, Point3{});
  Tick();
  EXPECT_FALSE(scene->UpdateFrame(device, UpdateFlag::FullRedraw));
  EXPECT_TRUE(scene->UpdateFrame(device, UpdateFlag::ListAll));
  // The front of the unit cube is 3.5 from the camera: 200 * 0.5 / 3.5 is 28.57 pixels either side
  // of (100, 80), rounded outwards.
  EXPECT_EQ(scene->GetDirtyRect(), (Rect{71, 51, 129, 109}));
}

TEST_F(Listing, AnInstanceRemovedBetweenListingAndDrawingIsStillSafeToDraw) {
  AddCube(kBlue);
  scene->UpdateFrame(device, UpdateFlag::ListAll);
  // Nothing here keeps the cube alive, so the listed entry has to hold a reference of its own
  // until DrawFrame is done.
  scene->RemoveInstanceAt(0);
  EXPECT_TRUE(scene->DrawFrame(device));
  EXPECT_EQ(PixelAt(kMiddle), kBlue);
}

}  // namespace
}  // namespace dioramix
