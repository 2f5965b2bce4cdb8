// What only a host of its own can reach: a pointer that can be captured, and the scene's operations.

#include "component/class_registry.h"
#include "component/host_event.h"
#include "interaction/interpreter.h"
#include "loader/loader_fixture.h"
#include "support/fake_services.h"

namespace dioramix::testing {
namespace {

/// A host that is its own cursors.
class PointerHost : public Implements<PointerHost, FakeServices, IKLRCursors> {
 public:
  // Asking for the cursors hands out this very object, so what the scene does to the pointer shows
  // in the fields below, where a test can read it.
  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override {
    return classId == IKLRCursors::kId ? QueryInterface(iid, out)
                                       : CreateLibraryObject(classId)->QueryInterface(iid, out);
  }

  void GetPosition(int32_t& x, int32_t& y) override { x = position.x, y = position.y; }
  void SetPosition(int32_t x, int32_t y) override { position = {x, y}; }
  ResultCode BeginCapture() override { return captured = true, kOk; }
  void EndCapture() override { captured = false; }
  void EnterWrapMode() override { wraps = true; }
  void LeaveWrapMode() override { wraps = false; }
  ResultCode AddCursor(std::string_view name, std::span<const uint8_t> andMask, std::span<const uint8_t> xorMask,
                       int32_t width, int32_t height, int32_t hotX, int32_t hotY) override {
    cursors += FormatText("%s %dx%d at %d,%d: %zu from %x, %zu to %x;", std::string(name).c_str(), width, height, hotX,
                          hotY, andMask.size(), andMask.front(), xorMask.size(), xorMask.back());
    return kOk;
  }
  int32_t FindCursor(std::string_view) override { return 0; }
  void SetCursor(int32_t) override {}

  Point position;
  bool captured = false;
  bool wraps = false;
  std::string cursors;
};

class SceneInteractionTest : public LoaderFixture {
 protected:
  // The services have to be in place before StartInteraction, so the scene is emptied and set up
  // anew around this host.
  ComPtr<PointerHost> RestartWithPointerHost() {
    const ComPtr<PointerHost> pointer = MakeObject<PointerHost>();
    scene->ResetScene();
    scene->SetRepository(repository.Get());
    scene->SetServices(pointer.Get());
    EXPECT_TRUE(scene->StartInteraction());
    return pointer;
  }
};

TEST_F(SceneInteractionTest, DragGoesOnPastTheEdgeOfTheView) {
  const ComPtr<PointerHost> pointer = RestartWithPointerHost();
  constexpr Point kCenter{200, 200};
  // The event is made from its code alone, so the position has to be in the host before the scene
  // is told.
  const auto send = [&](HostEventCode code, Point at) {
    pointer->position = at;
    HostEvent event(code);
    return scene->DispatchInput(&event, nullptr);
  };
  const auto moveTo = [&](Point to) { return send(HostEventCode::MouseMove, to), pointer->position; };

  EXPECT_FALSE(send(HostEventCode::LeftDown, {10, 50}));
  EXPECT_TRUE(pointer->captured);
  EXPECT_EQ(moveTo({0, 50}), (Point{0, 50}));
  // Past the left edge the pointer is put at the centre, where it has room to move on. Ten further
  // left, or ten along the edge, puts it back there each time.
  EXPECT_EQ(moveTo({-5, 50}), kCenter);
  EXPECT_EQ(moveTo({190, 200}), kCenter);
  EXPECT_EQ(moveTo({200, 210}), kCenter);
  EXPECT_TRUE(pointer->wraps);
  // One pixel to the right, back toward the view, ends wrap mode, though the pointer had gone 15
  // past the edge. It returns to (0, 50), its last place inside.
  EXPECT_EQ(moveTo({201, 200}), (Point{0, 50}));
  EXPECT_FALSE(pointer->wraps);

  EXPECT_EQ(moveTo({0, 401}), kCenter);
  EXPECT_TRUE(send(HostEventCode::LeftUp, kCenter)) << "the drag was handled";
  EXPECT_EQ(pointer->position, (Point{0, 50}));
  EXPECT_FALSE(pointer->wraps || pointer->captured);

  send(HostEventCode::LeftDown, {10, 50});
  moveTo({-5, 50});
  scene->ResetScene();
  EXPECT_FALSE(pointer->wraps) << "a scene that ends gives the pointer back";
}

TEST_F(SceneInteractionTest, CursorIsAsLargeAsItsAndMask) {
  const ComPtr<PointerHost> pointer = RestartWithPointerHost();
  const auto bytes = [](int32_t count) {
    std::string list = " 0x1f2";
    while (--count > 0) list += ",ff";
    return list;
  };
  LoadText("<KLRCursor Name='a'><Mask AND='" + bytes(32) + "' XOR='1'/><HotSpot x='3'/></KLRCursor>" +
           "<KLRCursor Name='b'><Mask AND='" + bytes(300) + "'/><Mask XOR='" + bytes(300) + "'/></KLRCursor>" +
           "<KLRCursor Name='c'><Mask AND='7,z,1' XOR='8,9'/></KLRCursor>" +
           "<KLRCursor Name='d'><Mask AND='z' XOR='1'/></KLRCursor><KLRCursor Name='e'><Mask AND='1'/></KLRCursor>");
  // The side is the whole part of the square root of the AND mask's bits: 32 bytes are 256 bits
  // and give 16; 300 bytes are cut to 256, or 2048 bits, and give 45; the list of c ends at z, so
  // 8 bits give 2. The XOR mask is filled with zeros or cut to the same length, a hot spot that is
  // not given is 1, and d and e, each lacking a mask, add no cursor.
  EXPECT_EQ(
      pointer->cursors,
      "a 16x16 at 3,1: 32 from f2, 32 to 0;b 45x45 at 1,1: 256 from f2, 256 to ff;c 2x2 at 1,1: 1 from 7, 1 to 8;");
}

TEST_F(SceneInteractionTest, NamedActionsFollowTheBuiltInCommands) {
  LoadText("<KLRAction Type='DataTrack'><Seen what='x'/></KLRAction><KLRAction><DataTrack/></KLRAction>");
  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(scene.Get());
  // Ten built-in commands have the numbers 0 to 9, so the two actions get 10 and 11, and 12 is
  // refused. The second has no name or type and is found as Script; its step DataTrack runs the
  // first, which leaves the record read below.
  EXPECT_EQ(interpreter->GetBuiltinCount(), 10);
  EXPECT_EQ(interpreter->FindCommand("KLSetProperty"), 2);
  EXPECT_EQ(interpreter->FindCommandName(11), "Script");
  EXPECT_EQ(interpreter->Execute(12), kBadArgument);
  EXPECT_EQ(interpreter->Execute(11), kOk);
  EXPECT_EQ(scene->TakeTrackingText().value_or("").Str(), "<Seen><what>x</what></Seen>");
}

TEST_F(SceneInteractionTest, FitsTheSceneIntoAUnitBox) {
  scene->FitToUnitBox();
  EXPECT_THAT(scene->GetCamera()->GetUnitScale(), IsPoint(1, 1, 1));

  LoadText(
      "<KLRObject Type='KLRCube'/><KLRObject Type='KLRCube'><Transform><Position x='9' y='0' z='0'/></Transform>"
      "</KLRObject>");
  // The root has a matrix already, yet ends with the same scale that the camera takes as its home
  // scale.
  scene->GetRootInstance()->SetLocalMatrix(Matrix34(3));
  scene->FitToUnitBox();
  EXPECT_THAT(scene->GetRootInstance()->GetLocalMatrix().TransformPoint({1, 1, 1}), IsPoint(0.2, 0.2, 0.2));
  EXPECT_THAT(scene->GetCamera()->GetHomeUnitScale(), IsPoint(0.2, 0.2, 0.2));
}

}  // namespace
}  // namespace dioramix::testing
