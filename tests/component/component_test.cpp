/*
 * Exercises the component base through Lamp and two classes derived from it: interface queries,
 * creation, lifetime, marks, property tables, dynamic properties and commands. A property lookup
 * goes from the class's own table to its base's and then to the store of dynamic properties. The
 * fixture checks for leaks, so tests about references also depend on what is still alive when they
 * end. Several tests start from a value that the expected answer differs from, to show that a call
 * really wrote its output.
 */
#include "component/component.h"

#include <gmock/gmock.h>

#include <new>
#include <stdexcept>

#include "component/property_commands.h"
#include "component/property_store.h"
#include "lamp.h"

namespace dioramix {
namespace {

using ::testing::ElementsAre;
using ComponentTest = LeakCheckedTest;

/// Has no id of its own, adds an interface, and lists its base's properties between its own.
class Beacon : public Component<Beacon, Lamp, IHostCallback> {
 public:
  static constexpr FourCC kTypeCode = "bcon"_cc;
  static PropertyRows Properties() {
    // The order here is the order of listing. The 'watt' row at the end hides Lamp's for reading;
    // having no setter, it leaves writing to the base.
    return {Row::Value<float>("rate"_cc, &Self::rate), InheritedProperties(), UnusedPropertyIndex(),
            Row::Value<float>(
                "watt"_cc, [](Self& self) { return 2 * self.power; }, nullptr)
                .Unlisted()};
  }
  ResultCode Notify(int32_t) override { return kOk; }
  float rate = 0;
};

// Keeps unused places in the result as kNoProperty, so the positions match the component's
// indices.
std::vector<FourCC> ListedIds(IKLRComponent& component) {
  std::vector<FourCC> ids;
  for (int32_t i = 0; i < component.GetPropertyCount(); ++i) ids.push_back(component.GetPropertyId(i));
  return ids;
}

TEST_F(ComponentTest, AnswersQueriesForItsClassesAndInterfacesOnly) {
  const ComPtr<IUnknown> beacon = RunCreator(CreateObject<Beacon>);
  const ComPtr<Lamp> lamp = MakeObject<Lamp>();

  // COM identity: asking for IUnknown through any interface of an object must give the same
  // pointer.
  EXPECT_EQ(Query<IUnknown>(Query<IHostCallback>(beacon)), beacon);
  EXPECT_EQ(Query<IKLRPropertySet>(beacon), Query<Lamp>(beacon).Get());
  EXPECT_EQ(Query<Beacon>(beacon), As<Beacon>(As<IKLRComponent>(beacon.Get())));
  EXPECT_FALSE(Query<Beacon>(lamp));
  EXPECT_FALSE(Query<IHostCallback>(lamp));
  // The failed queries above must not leave a reference behind.
  EXPECT_EQ(lamp->GetRefCount(), 1);
  EXPECT_EQ(lamp->QueryInterface(Lamp::kId, nullptr), kNullOutput);
  EXPECT_EQ(CreateObject<Lamp>(nullptr), kNullOutput);

  Beacon& typed = *As<Beacon>(beacon.Get());
  EXPECT_EQ(typed.GetTypeCode(), "bcon"_cc);
  // Beacon declares no kBaseTypeCode, so it inherits Lamp's, which is 'lamp'.
  EXPECT_EQ(typed.GetBaseTypeCode(), "lamp"_cc);
  for (const FourCC code : {"bcon"_cc, "lamp"_cc, "base"_cc, "ipty"_cc})
    EXPECT_EQ(typed.GetInterfaceById(code), &typed);
  EXPECT_EQ(lamp->GetInterfaceById("bcon"_cc), nullptr);
}

/// Throws from its constructor, once its base is whole and holds a link.
class Fuse : public Component<Fuse, Lamp> {
 public:
  enum class Blow { OutOfMemory, TooLong, Other, NotAnException };

  // The link is set first, so that unwinding has something to release; if the base were not
  // destroyed properly, the linked lamp would leak.
  explicit Fuse(Blow blow) {
    next.Set(MakeObject<Lamp>().Get());
    switch (blow) {
      case Blow::OutOfMemory: throw std::bad_alloc();
      case Blow::TooLong: throw std::length_error("fuse");
      case Blow::Other: throw std::runtime_error("fuse");
      case Blow::NotAnException: throw blow;
    }
  }
};

TEST_F(ComponentTest, ACreatorAnswersAnErrorForWhateverAConstructorThrows) {
  using enum Fuse::Blow;
  for (const CreatorFunction creator : {CreateObject<Fuse, OutOfMemory>, CreateObject<Fuse, TooLong>,
                                        CreateObject<Fuse, Other>, CreateObject<Fuse, NotAnException>}) {
    // Starts as a non-null pointer, to show that a failing creator sets the output to null.
    void* out = &out;
    // The answer is the same for each kind of throw, even for one that has nothing to do with
    // memory.
    EXPECT_EQ(creator(&out), kOutOfMemory);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(ComponentTest, WeakPointerReadsNullOnceTheObjectIsGone) {
  ComPtr<Beacon> beacon = MakeObject<Beacon>();
  const WeakPtr<IHostCallback> weak = beacon.Get();
  EXPECT_EQ(weak.Get(), beacon.Get());
  beacon.Reset();
  EXPECT_EQ(weak.Get(), nullptr);
}

TEST_F(ComponentTest, ReleasingALongChainDoesNotExhaustTheStack) {
  ComPtr<Lamp> head;
  for (int i = 0; i < 200'000; ++i) {
    const ComPtr<Lamp> lamp = MakeObject<Lamp>();
    // The new lamp must take hold of the old head before head is overwritten, or the chain so far
    // would lose its last reference. When head goes at the end, 200,000 lamps go one after
    // another; a nested release for each would use up the stack.
    lamp->next.Set(head.Get());
    head = lamp;
  }
}

TEST_F(ComponentTest, MarksAreASetOfPairs) {
  Lamp lamp;
  for (const FourCC id : {"watt"_cc, "mode"_cc, "watt"_cc, "file"_cc}) lamp.MarkProperty(id, kMarkFromScene);
  // 'watt' was marked twice, yet one removal is enough. The last check asks for a marked id under
  // another mark, which makes a different pair.
  lamp.UnmarkProperty("watt"_cc, kMarkFromScene);
  EXPECT_FALSE(lamp.IsPropertyMarked("watt"_cc, kMarkFromScene));
  EXPECT_TRUE(lamp.IsPropertyMarked("mode"_cc, kMarkFromScene));
  EXPECT_TRUE(lamp.IsPropertyMarked("file"_cc, kMarkFromScene));
  EXPECT_FALSE(lamp.IsPropertyMarked("file"_cc, "chst"_cc));
}

TEST_F(ComponentTest, TablesFallThroughToTheBaseAndThenTheStore) {
  Beacon beacon;
  ASSERT_TRUE(beacon.AddProperty("more"_cc, property_type::kInt));
  // Lamp's rows stand between 'rate' and the unused place, with the four common ones behind them.
  // Its 'rrot', 'mx34' and 'user' are missing because they are unlisted or hidden, and the dynamic
  // 'more' comes last.
  EXPECT_THAT(ListedIds(beacon),
              ElementsAre("rate"_cc, "watt"_cc, "rot_"_cc, "mode"_cc, "file"_cc, "next"_cc, "off_"_cc, "chld"_cc,
                          "name"_cc, "dirt"_cc, "sel_"_cc, "runo"_cc, kNoProperty, "more"_cc));

  EXPECT_TRUE(beacon.SetValue("watt"_cc, 3.0f));  // The base writes what the class only reads.
  // Lamp stores 3 as its power and Beacon's getter doubles it.
  EXPECT_EQ(beacon.GetValue<float>("watt"_cc), 6.0f);
  // Unlisted rows still count as present, while a hidden one is denied but can be read.
  EXPECT_TRUE(beacon.HasProperty("rrot"_cc));
  EXPECT_FALSE(beacon.HasProperty("mx34"_cc));
  EXPECT_EQ(beacon.GetValue<Matrix34>("mx34"_cc), Matrix34::Identity());
  EXPECT_FALSE(beacon.HasProperty("more"_cc, true));
}

TEST_F(ComponentTest, AccessNeedsTheExactSize) {
  Lamp lamp;
  // Refused for its size, as 1.0 is a double; the next value has the right size but is refused by
  // SetPower.
  EXPECT_FALSE(lamp.SetValue("watt"_cc, 1.0));
  EXPECT_FALSE(lamp.SetValue("watt"_cc, -1.0f));
  EXPECT_FALSE(lamp.GetValue<int32_t>("runo"_cc));
  EXPECT_EQ(lamp.power, 40);

  EXPECT_TRUE(lamp.SetValue("mode"_cc, 2));
  EXPECT_EQ(lamp.mode, Lamp::Mode::Bright);
  EXPECT_TRUE(lamp.SetValue("dirt"_cc, 5));
  // Any nonzero value is kept as 1.
  EXPECT_EQ(lamp.GetValue<int32_t>("dirt"_cc), 1);

  // Text sizes include the terminator: 1 when empty, and 5 for "desk", which is why a buffer of
  // four bytes is refused below.
  EXPECT_EQ(lamp.GetPropertySize("name"_cc), 1);
  EXPECT_TRUE(lamp.SetProperty("name"_cc, BytesOfText("desk lamp").first(4)));
  std::byte buffer[5];
  EXPECT_FALSE(lamp.GetProperty("name"_cc, Bytes(buffer).first(4)));
  EXPECT_TRUE(lamp.GetProperty("name"_cc, buffer));
  EXPECT_EQ(ReadText(buffer), "desk");
}

TEST_F(ComponentTest, DynamicPropertiesKeepTheirOrderAndType) {
  KLRComponentImpl plain;
  EXPECT_EQ(plain.GetPropertyType("none"_cc), property_type::kNone);
  EXPECT_FALSE(plain.AddProperty("name"_cc, property_type::kText));
  EXPECT_FALSE(plain.AddProperty("turn"_cc, property_type::kQuat));
  // Each type code also serves as the id here.
  for (const FourCC type : {"mx34"_cc, "real"_cc, "path"_cc}) EXPECT_TRUE(plain.AddProperty(type, type));
  EXPECT_FALSE(plain.AddProperty("real"_cc, property_type::kInt));
  // The same question gave kNone before the first dynamic property was added.
  EXPECT_EQ(plain.GetPropertyType("none"_cc), kNoProperty);
  EXPECT_EQ(plain.GetValue<Matrix34>("mx34"_cc), Matrix34());

  EXPECT_TRUE(plain.SetProperty("path"_cc, BytesOfText("abcdef").first(3)));
  EXPECT_EQ(plain.GetTextValue("path"_cc), "abc");
  EXPECT_EQ(plain.GetPropertySize("path"_cc, true), 0x0FFFFFFF);

  EXPECT_TRUE(plain.RemoveProperty("real"_cc, true));
  // The four common properties hold 0 to 3 and 'mx34' holds 4, so 'path' moves from 6 to 5 once
  // 'real' is gone.
  EXPECT_EQ(plain.GetPropertyId(5), "path"_cc);
  plain.RemoveProperty("mx34"_cc, true);
  plain.RemoveProperty("path"_cc, true);
  // Removing the last dynamic property also drops the store.
  EXPECT_EQ(plain.GetPropertyStore(), nullptr);
}

TEST_F(ComponentTest, OnlyQuaternionsCompareLoosely) {
  // A new value starts at zero, so 0.00005 is the whole difference in both checks.
  EXPECT_TRUE(PropertyValue::Create(1, property_type::kQuat)->Equals(BytesOf(Quat{0.00005f, 0, 0, 0})));
  EXPECT_FALSE(PropertyValue::Create(1, property_type::kReal)->Equals(BytesOf(0.00005f)));
}

TEST_F(ComponentTest, CommandsReadAndWriteThroughLists) {
  using namespace property_command;
  const ComPtr<Lamp> lamp = MakeObject<Lamp>();
  const auto run = [&](FourCC command, FourCC id, void* data) { return lamp->DoCommand(nullptr, command, id, data); };

  ValueList list;
  EXPECT_FALSE(run(kSet, "watt"_cc, &list));
  EXPECT_FALSE(run(kAppendElement, "chld"_cc, &list));
  list.Append(7.0f);
  EXPECT_TRUE(run(kGet, "watt"_cc, &list));
  EXPECT_EQ(list.Get<float>(0), 7.0f);
  // Reading appends to the list: the 7 stays at 0 and the lamp's 40 follows. The kSet below then
  // takes the first element, not the newest.
  EXPECT_EQ(list.Get<float>(1), 40.0f);
  EXPECT_TRUE(run(kSet, "watt"_cc, &list));
  EXPECT_EQ(lamp->power, 7);

  // A missing property has the type 0 until the object has dynamic properties, and then the answer kNoProperty.
  for (const FourCC command : {kGetType, kGetElementType}) {
    // Starts as neither expected answer, so a call that wrote nothing would be noticed.
    uint32_t word = 1;
    EXPECT_FALSE(run(command, "none"_cc, &word));
    EXPECT_EQ(word, property_type::kNone);
  }
  lamp->AddProperty("more"_cc, property_type::kInt);
  for (const FourCC command : {kGetType, kGetElementType}) {
    uint32_t word = 0;
    EXPECT_TRUE(run(command, "none"_cc, &word));
    EXPECT_EQ(word, kNoProperty);
  }
  EXPECT_FALSE(run(kGetCount, 0, nullptr));

  ValueList objects;
  objects.Append(Point2{1, 2});  // As large as a pointer, but none.
  EXPECT_FALSE(run(kSet, "next"_cc, &objects));
  EXPECT_FALSE(run(kSet, "user"_cc, &objects));
  objects.Clear();
  // The temporary pointer is gone after this statement, so the list must hold a reference of its
  // own until the append.
  objects.Append<IUnknown*>(MakeObject<Lamp>().Get());
  EXPECT_TRUE(run(kAppendElement, "chld"_cc, &objects));
  objects.Clear();

  ElementRequest request{.index = 0, .list = &objects};
  EXPECT_TRUE(run(kGetElement, "chld"_cc, &request));
  int32_t number = 0;
  EXPECT_TRUE(run(kRemoveElement, "chld"_cc, &number));
  // The property has let go of the lamp, and only the list keeps it alive.
  EXPECT_EQ(As<Lamp>(*objects.Get<IUnknown*>(0))->GetRefCount(), 1);

  number = 3;
  EXPECT_TRUE(run(kSetElementCount, "chld"_cc, &number));
  // For an array the size is the number of elements, not of bytes.
  EXPECT_EQ(lamp->GetPropertySize("chld"_cc), 3);
  EXPECT_FALSE(run(kSetElementCount, "watt"_cc, &number));
}

}  // namespace
}  // namespace dioramix
