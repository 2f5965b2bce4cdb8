/*
 * Checks how a repository owns components: it keeps a table for each type code, gives out ids,
 * finds members by name and lets them go. Most tests keep raw pointers to members that only the
 * repository holds, so such a pointer ends with SetOwner(nullptr) or Clear. Links may keep an
 * adopted member alive, and Clear must end even when members link in a circle or new ones join
 * during it.
 */
#include "component/repository.h"

#include <algorithm>
#include <random>

#include "component/live_objects.h"
#include "lamp.h"

namespace dioramix {
namespace {

class RepositoryTest : public LeakCheckedTest {
 protected:
  // Clears while the repository still exists, so that members linked in a circle are gone before
  // the leak check.
  ~RepositoryTest() override { repository->Clear(); }

  /// A member that only the repository holds.
  template <class T = Lamp>
  T* Add(std::string_view name = {}) {
    const ComPtr<T> member = MakeObject<T>();
    // Named before joining, so the repository also has to take up names that were set earlier.
    member->SetName(name);
    repository->AddOther(member.Get());
    return member.Get();
  }

  ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
};

TEST_F(RepositoryTest, ReusesTheLowestFreeId) {
  Lamp* lamps[] = {Add(), Add(), Add(), Add()};
  lamps[2]->SetOwner(nullptr);
  lamps[1]->SetOwner(nullptr);
  EXPECT_EQ(repository->CountAllObjects(), 2);
  // Counts places, including the two that are now empty.
  EXPECT_EQ(repository->GetCountByCode("lamp"_cc), 4);
  EXPECT_EQ(repository->Get<Lamp>(1), nullptr);
  // 2 was freed before 1, yet 1 is given out first; 3 is still in use, so 4 follows.
  for (const int32_t id : {1, 2, 4}) EXPECT_EQ(Add()->GetId(), id);
  // Adding a member again returns the id it already has.
  EXPECT_EQ(repository->AddOther(lamps[3]), 3);
}

TEST_F(RepositoryTest, FindsTheLowestIdOfTheEarliestTableAsNamesChange) {
  IKLRComponent* plain = Add<KLRComponentImpl>("Box");
  Lamp* first = Add("lid");
  Lamp* second = Add("Box");
  Lamp* third = Add("Box");
  Add();

  // The plain component's table was created first, so it wins over the lamps of the same name.
  EXPECT_EQ(repository->FindByNameAll("Box"), plain);
  EXPECT_EQ(repository->FindByName<Lamp>("Box"), second);
  EXPECT_EQ(repository->FindByNameAll("box"), nullptr);
  EXPECT_EQ(repository->FindByNameAll(""), nullptr);

  first->SetTextValue("name"_cc, "Box");
  EXPECT_EQ(repository->FindByName<Lamp>("Box"), first);
  EXPECT_EQ(repository->IndexOfName("lid", "lamp"_cc), -1);
  second->SetOwner(nullptr);
  // The new name is a view into the old one, so the old text must stay intact until it has been
  // copied.
  first->SetName(first->GetName().View().substr(1));
  EXPECT_EQ(repository->FindByName<Lamp>("Box"), third);
  EXPECT_EQ(repository->FindByName<Lamp>("ox"), first);
}

TEST_F(RepositoryTest, NamesAreFoundAsBySearchingAfterManyRenames) {
  constexpr uint32_t kNameCount = 300;
  std::vector<Lamp*> lamps(200);
  for (Lamp*& lamp : lamps) lamp = Add();
  // Uses the default seed, so each run makes the same renames.
  std::mt19937 random;
  for (int i = 0; i < 5000; ++i) lamps[random() % lamps.size()]->SetName(std::to_string(random() % kNameCount));

  for (uint32_t i = 0; i < kNameCount; ++i) {
    const std::string name = std::to_string(i);
    // The lamps were added in id order, so the first match in the vector is the one with the
    // lowest id.
    const auto first =
        std::find_if(lamps.begin(), lamps.end(), [&](Lamp* lamp) { return lamp->GetName().Equals(name); });
    EXPECT_EQ(repository->FindByName<Lamp>(name), first == lamps.end() ? nullptr : *first) << name;
  }
}

TEST_F(RepositoryTest, ALinkReadsNullOnceItsTargetHasLeft) {
  for (const bool counted : {true, false}) {
    Lamp* lamp = Add();
    ComponentRef<Lamp> link;
    link.Set(lamp, counted);
    EXPECT_EQ(link.Get(), lamp);

    lamp->SetOwner(nullptr);
    // Takes the id that was just freed; a link that compared nothing but ids would find this lamp.
    Lamp* newcomer = Add();
    EXPECT_EQ(link.Get(), nullptr);
    link.Release();
    // Releasing the old link must not take a reference away from the newcomer.
    EXPECT_EQ(newcomer->GetRefCount(), 1);
  }
}

TEST_F(RepositoryTest, AnAdoptedMemberLivesAsLongAsItsLinks) {
  ComponentRefList<Lamp> links;
  links.SetAt(MakeObject<Lamp>().Get(), repository.Get(), 5);
  EXPECT_EQ(links.GetCount(), 6);
  EXPECT_EQ(links.Get(5)->GetRefCount(), 1);

  repository->ReleaseAll(false);
  EXPECT_EQ(repository->Get<Lamp>(0), links.Get(5));
  // Of the indices -2 to 1 only 0 and 1 exist, so the lamp moves from 5 to 3.
  EXPECT_TRUE(links.RemoveRange(-2, 4));
  EXPECT_EQ(links.IndexOf(repository->Get<Lamp>(0)), 3);
  // The list would need one element more than an int32_t can count.
  EXPECT_FALSE(links.SetAt(nullptr, nullptr, INT32_MAX));
  links.Clear();
  EXPECT_EQ(repository->CountAllObjects(), 0);
}

TEST_F(RepositoryTest, ClearBreaksCyclesAndSparesWhatIsHeld) {
  Lamp* a = Add();
  Lamp* b = Add();
  a->next.Set(b);
  b->next.Set(a);
  const ComPtr<Lamp> held = Add();
  Add();

  repository->ReleaseAll(false);
  // Only the lamp that nothing else refers to has gone; the circle and the held one remain until
  // Clear.
  EXPECT_EQ(repository->CountAllObjects(), 3);
  repository->Clear();
  EXPECT_EQ(repository->GetTableCount(), 0);
  EXPECT_EQ(held->GetRefCount(), 1);
  EXPECT_EQ(held->GetId(), -1);
  EXPECT_EQ(repository->GetRefCount(), 1);
}

/// While it is let go, has another one join its repository, with one life less.
class Phoenix : public Component<Phoenix, Lamp> {
 public:
  static inline Phoenix* youngest = nullptr;

  void ReleaseLinks() override {
    KLRRepository* owner = GetOwner();
    // Ends the chain at zero lives, and does nothing for one that has already left its repository.
    if (lives == 0 || !owner) return;
    const ComPtr<Phoenix> next = MakeObject<Phoenix>();
    next->lives = lives - 1;
    next->SetOwner(owner);
    youngest = next.Get();
  }

  int32_t lives = 0;
};

TEST_F(RepositoryTest, ClearLetsGoOfMembersThatJoinMeanwhileButEnds) {
  const struct {
    int32_t lives;
    // Short chains die out within Clear. With 1000 lives Clear stops early, and the last one to
    // join stays alive without an owner.
    int32_t left;  ///< Alive after Clear.
  } cases[] = {{1, 0}, {8, 0}, {1000, 1}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.lives);
    // Taken first, so objects that already exist, such as the repository, do not count.
    const int32_t before = GetLiveObjectCount();
    Add<Phoenix>()->lives = test.lives;
    Add();
    repository->Clear();
    EXPECT_EQ(repository->CountAllObjects(), 0);
    EXPECT_EQ(repository->GetTableCount(), 0);
    EXPECT_EQ(GetLiveObjectCount() - before, test.left);
    // Here youngest points to an object that is already gone and must not be used.
    if (test.left == 0) continue;
    EXPECT_EQ(Phoenix::youngest->GetOwner(), nullptr);
    EXPECT_EQ(Phoenix::youngest->GetId(), -1);
    // Nothing else would free the survivor. Having no owner, it does not create another one on its
    // way out.
    Phoenix::youngest->Detach();
  }
}

}  // namespace
}  // namespace dioramix
