// Whatever is written to whichever property, the scene must go on ticking, drawing and picking.

#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "component/class_registry.h"
#include "component/property_caster.h"
#include "foundation/text_scan.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance3d.h"
#include "scenes/robustness/busy_scene.h"

namespace dioramix::testing {
namespace {

using ByteList = std::vector<std::byte>;

// The hint goes to SetPropertyFromText beside the text, and Write uses it only on that route. For
// a property made of floats, the texts "nan", "inf" and "-inf" become bytes and the hint is
// ignored.
struct HostileValue {
  std::string text;
  std::string hint{};
};

/// No text parses as NaN or infinity, but arithmetic on huge values makes them; so properties made of floats get them
/// as bytes.
const std::string kNotANumber = "nan";
// Both texts must stay above kValues, which copies them: objects at namespace scope in one file
// are initialized in the order of their definitions.
const std::string kInfinity = "inf";

/// Often enough to fill a matrix.
std::string Repeated(const std::string& number) {
  std::string text = number;
  for (size_t i = 1; i < sizeof(Matrix34) / sizeof(float); ++i) text += " " + number;
  return text;
}

// The numbers sit at the edges of their types: 1e-40 is below the smallest normal float, 70000
// needs more than 16 bits, 3e38 still fits a float and 1e39 does not. The four mixed integers have
// differences that overflow 32 bits. The bytes FF and C0 never occur in valid UTF-8.
const HostileValue kValues[] = {
    {""},
    {Repeated("0")},
    {Repeated("-1")},
    {Repeated("1e-40")},
    {Repeated("70000")},
    {Repeated("2147483647")},
    {Repeated("-2147483648")},
    {"-2147483648 2147483647 2147483647 -2147483648"},
    {Repeated("3e38")},
    {Repeated("1e39")},
    {Repeated("-1e39")},
    {kNotANumber},
    {kInfinity},
    {"-" + kInfinity},
    {std::string(20'000, 'W')},
    {"%n%s\xFF\xC0::..[[-1]*"},
    {"Ball", "klr_unkn"},
    {"1", "klr_pixb"},
    {Repeated("7"), "klr_mx34"},
};

/// Objects do not list all the properties that they have, so this takes every four-character code in the sources.
const std::set<FourCC>& AllCodes() {
  // The sources are read once, on the first call. The path is relative, so the tests must run from
  // the folder that holds src, or the directory iterator throws.
  static const std::set<FourCC> codes = [] {
    std::set<FourCC> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("src")) {
      const std::string text = entry.is_regular_file() ? ReadTextFile(entry.path()) : "";
      // `end` is the closing quote of a literal. If "loc_"_cc opens at 100, `end` is 105, the code
      // is the four characters from 101, and the next search starts at 106. Starting the first
      // search past the length of a code keeps the subtraction from going below zero.
      for (size_t end = sizeof(FourCC); (end = text.find("\"_cc", end + 1)) != std::string::npos;) {
        found.insert(TextToFourCC(text.substr(end - sizeof(FourCC), sizeof(FourCC))));
      }
    }
    return found;
  }();
  return codes;
}

// Joins the codes that the object admits to with those that it lists. The set drops duplicates and
// fixes the order, and since it is a copy, writing to the object cannot disturb a loop over it.
std::set<FourCC> PropertiesIn(IKLRComponent& object) {
  std::set<FourCC> ids;
  for (const FourCC id : AllCodes()) {
    if (object.HasProperty(id)) ids.insert(id);
  }
  for (int32_t i = 0; i < object.GetPropertyCount(); ++i) ids.insert(object.GetPropertyId(i));
  ids.erase(kNoProperty);
  return ids;
}

bool IsMadeOfFloats(PropertyTypeCode type) {
  using namespace property_type;
  return type == kReal || type == kPoint2 || type == kPoint3 || type == kRect || type == kQuat || type == kMatrix;
}

/// What a value given as bytes holds in each float.
std::optional<float> SpecialFloat(const std::string& text) {
  if (text == kNotANumber) return std::numeric_limits<float>::quiet_NaN();
  if (text == kInfinity) return std::numeric_limits<float>::infinity();
  if (text == "-" + kInfinity) return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// Returns whether the object took the value. Bytes skip the text parser: for "nan", a property of
// 12 bytes gets three NaNs. The same text goes to a property of another type as plain text.
bool Write(IKLRComponent& object, FourCC id, const HostileValue& value) {
  const PropertyTypeCode type = object.GetPropertyType(id);
  const std::optional<float> special = SpecialFloat(value.text);
  if (!special || !IsMadeOfFloats(type)) return SetPropertyFromText(&object, id, value.text, value.hint);
  const std::vector<float> floats(SizeOfType(type) / sizeof(float), *special);
  return object.SetProperty(id, std::as_bytes(std::span(floats)));
}

std::optional<ByteList> Read(IKLRComponent& object, FourCC id) {
  // A negative size counts as empty here; as a vector length it would turn into a huge unsigned
  // number.
  ByteList bytes(std::max(object.GetPropertySize(id), 0));
  // Empty if the property holds an address or cannot be read. The type is tested first, so an
  // address is never fetched.
  return !HoldsAddress(object.GetPropertyType(id)) && object.GetProperty(id, bytes) ? std::optional(bytes)
                                                                                    : std::nullopt;
}

class HostileProperties : public BusyScene {
 protected:
  void Reload() {
    // The old player goes before the new one is made. A plain assignment would have both alive
    // while the second loads.
    player.reset();
    player = MakePlayer();
  }

  /// Always in the same order.
  std::vector<ComPtr<IKLRComponent>> ListObjects() {
    // The scene and its camera come first, then the repository table by table without its empty
    // slots. The tests rely on this order: one looks up the same index after a reload, another
    // walks the list backwards.
    const ComPtr<KLRScene> scene = SceneOf(*player);
    const KLRRepository& repository = *scene->GetRepository();
    std::vector<ComPtr<IKLRComponent>> objects{scene, scene->GetCamera()};
    for (int32_t table = 0; table < repository.GetTableCount(); ++table) {
      for (int32_t i = 0; i < repository.GetTableSize(table); ++i) {
        if (IKLRComponent* object = repository.GetObject(table, i)) objects.emplace_back(object);
      }
    }
    return objects;
  }

  void TickDrawAndPick() {
    player->Execute("SetSceneDirty");
    player->Play(Player::kTickMilliseconds / 1000.0);
    Send(*player, MessageId::MouseMove, kOnTheBall);
    // The tests compare this count with a minimum, so that they cannot pass when hardly any value
    // was accepted.
    ++frames;
  }

  /// Each property in turn, with the others as they were.
  void Attack(IKLRComponent& object) {
    for (const FourCC id : PropertiesIn(object)) {
      const std::optional<ByteList> before = Read(object, id);
      // What the property read back as after each accepted value. If it turns both "0" and "-1"
      // into 0, only the first costs a frame. Comparing bytes also makes equal NaNs match, which
      // comparing floats would not.
      std::set<std::optional<ByteList>> played;
      for (const HostileValue& value : kValues) {
        if (!Write(object, id, value)) continue;
        const std::optional<ByteList> now = Read(object, id);
        // A value that cannot be read back might be new, so it is always played.
        if (played.insert(now).second || !now) TickDrawAndPick();
      }
      // Without this, the next property would be tried in a scene already bent by this one. A
      // property that could not be read keeps the last value that it took.
      if (before) object.SetProperty(id, *before);
      // A hostile value may have stopped the element, and the properties still to come should be
      // tried while it runs.
      if (IKLRTimeBase* time = AsTimeElement(&object)) time->SetRunning(true);
    }
  }

  // Made after the base class has written the files, and destroyed before the destructor of
  // BusyScene counts the live objects.
  std::unique_ptr<Player> player = MakePlayer();
  int32_t frames = 0;
};

TEST_F(HostileProperties, OfEachObjectOfAScene) {
  // Checked before the first hostile write, so that a complaint here can only come from loading
  // the scene.
  ASSERT_EQ(complaints, "");
  const size_t count = ListObjects().size();
  for (size_t i = 0; i < count; ++i) {
    Reload();
    // Each object is attacked in a fresh scene, so damage done through one does not carry over to
    // the next.
    const ComPtr<IKLRComponent> object = ListObjects()[i];
    if (As<KLRScene>(object.Get())) ShowGroundShadow(*player);
    Attack(*object);
  }
  EXPECT_GT(frames, 1000);
}

TEST_F(HostileProperties, OfEachRegisteredClass) {
  std::set<CreatorFunction> seen;
  for (const ClassRegistryEntry& entry : ClassRegistry::Get().GetEntries()) {
    // Entries that share a creator are tried once. Classes that cannot be made as a component are
    // skipped, so the assertion below concerns only those that can.
    if (!seen.insert(entry.creator).second || !CreateLibraryObject<IKLRComponent>(entry.classId)) continue;
    Reload();
    const ComPtr<KLRScene> scene = SceneOf(*player);
    const ComPtr<IKLRComponent> object = player->GetHost().Create<IKLRComponent>(entry.classId);
    ASSERT_TRUE(object) << entry.classPath;

    // The new object is tied into the scene in each way that its interfaces allow, so that ticking
    // and drawing have a path to it. An animator also needs targets to write to.
    if (IKLRAnimator* animator = As<IKLRAnimator>(object.Get())) {
      animator->AddTarget(scene->GetRepository()->FindByNameAll("Ball"), "loc_"_cc);
      animator->AddTarget(scene->GetRepository()->FindByNameAll("Photo"), "pixl"_cc);
    }
    if (IKLRTimeBase* time = AsTimeElement(object.Get())) scene->AddTime(time);
    if (KLRInstance3d* instance = As<KLRInstance3d>(object.Get())) scene->AddInstance(instance);
    Attack(*object);
  }
  EXPECT_GT(frames, 1000);
}

TEST_F(HostileProperties, OfAllObjectsAtOnceUntilTheSceneRests) {
  for (const HostileValue& value : kValues) {
    Reload();
    ShowGroundShadow(*player);
    const std::vector<ComPtr<IKLRComponent>> objects = ListObjects();
    // The scene and its camera go last, since with such values they show nothing of the rest.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
      for (const FourCC id : PropertiesIn(**object)) {
        // Nothing is restored here, so one value piles up in the float properties of object after
        // object, with a frame after each.
        if (IsMadeOfFloats((*object)->GetPropertyType(id))) Write(**object, id, value);
      }
      TickDrawAndPick();
    }
    Click(*player, kOnTheBall);
    // The scene must still come to rest with the value in place everywhere; if it never did, the
    // test would not get past this call.
    player->Settle();
    EXPECT_TRUE(player->GetFrame());
  }
}

}  // namespace
}  // namespace dioramix::testing
