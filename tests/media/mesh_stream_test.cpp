/*
 * Plays a scene with one KLRStream element whose reader is replaced by a scripted one, and checks
 * the meshes, materials and textures that the element builds. A test fills the global script with
 * records, calls Stream to play the scene, alters the records and lets another pass go by. The
 * results are looked up by names made of the file's name, the kind and the record's index, such as
 * car_MESH_0. Records are read anew at each pass, and a raised serial marks those whose contents
 * have changed.
 */
#include "media/mesh_stream.h"

#include <gmock/gmock.h>

#include <map>

#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "support/stream_files.h"

namespace dioramix {
namespace {

using namespace testing;
using ::testing::ElementsAre;

struct ScriptedMaterial : Implements<ScriptedMaterial, IKlr3ReaderData> {
  // The comma operator does the assignment first and then returns kOk; the other one-line methods
  // here work the same way.
  ResultCode GetMaterial(KLRStreamMaterialRecord& record) override { return record = values, kOk; }

  KLRStreamMaterialRecord values;
};

/// White in its top row, else black.
struct ScriptedImage : Implements<ScriptedImage, IMediaSource, IImageFrames2> {
  void SetFrameAllocator(IMediaSink& sink) override { allocator = &sink; }
  void SetCodec(IStreamCodec&) override { hasCodec = true; }
  uint32_t GetSerial() override { return serial; }
  // SetFrameAllocator must have been called before, since the sink makes the frame. The image
  // keeps ownership, and the pointer holds only until the next call replaces the frame.
  const KLRStreamFrame* GetFrame() override {
    allocator->CreateFrame(width, height, 0, frame);
    std::fill_n(frame->GetPicture().Row<uint32_t>(0), width, 0xFFFFFF);
    return frame.get();
  }
  // Counts finished frames, by which a test sees whether the same serial was copied twice.
  ResultCode FrameDone() override { return ++copies, kOk; }

  int32_t width = 256, height = 256, copies = 0;
  uint32_t serial = 1;
  bool hasCodec = false;
  ComPtr<IMediaSink> allocator;
  std::unique_ptr<KLRStreamFrame> frame;
};

/// A fan of `faceCount` faces, of which face f has the vertices 0, f + 1 and f + 2.
struct ScriptedMesh : Implements<ScriptedMesh, IMediaSource2, IStreamMesh> {
  // Starts from empty data, so whatever a test has put into it is lost, while slots and status
  // stay. The points lie on a parabola, so no three are in line and no face is without area. Two
  // faces, for example, get the points 0 to 3 and the faces (0, 1, 2) and (0, 2, 3).
  void SetFaceCount(uint32_t faceCount) {
    data = {};
    for (uint32_t i = 0; i < faceCount + 2; ++i) data.positions.push_back({float(i), float(i * i), 0});
    for (uint32_t i = 0; i < faceCount; ++i) data.faces.push_back({0, i + 1, i + 2});
    // Without a new serial, the stream could not tell that the mesh has changed.
    ++serial;
  }

  uint32_t GetSerial() override { return serial; }
  // The mesh is its own data object, so this only hands out another reference to it.
  ComPtr<IStreamMesh> GetMeshData() override { return this; }
  const KLRStreamMeshData* GetDescriptor() override { return &data; }
  std::span<const StreamMaterialSlot> GetMaterialSlots() override { return slots; }
  ResultCode GetStatus() override { return status; }

  KLRStreamMeshData data;
  std::vector<StreamMaterialSlot> slots;
  uint32_t serial = 0;
  ResultCode status = kOk;
};

// What the reader will answer. It is global because the stream creates the reader through the
// class registry, where a test cannot pass it anything.
struct Script {
  std::map<RecordKind, std::vector<IndexedRecord>> records;
  bool complete = false;
  int32_t state = 0;
  uint32_t flags = 0;
} script;

struct ScriptedReader : Implements<ScriptedReader, IKlr3Reader, IImageFrames, IStreamRecord> {
  ComPtr<IStreamDirectory> OpenDirectory() override { return nullptr; }
  ResultCode Subscribe(RecordKind, IKlr3ReaderSink& subscriber) override { return sink = &subscriber, kOk; }
  // Reports each record to the sink as well as returning it, and does so again at every call.
  // Subscribe must have set the sink before there are any records. A kind that was never added
  // gives an empty list.
  ResultCode GetRecords(RecordKind kind, std::vector<IndexedRecord>& records) override {
    records = script.records[kind];
    for (const IndexedRecord& record : records) sink->OnRecord(kind, *record.record);
    return kOk;
  }
  ResultCode SetDataSource(IStreamDataSource&) override { return kOk; }
  bool IsComplete() override { return script.complete; }
  bool HasFailed() override { return false; }
  void Close() override {}
  std::optional<uint32_t> GetFlags() override { return script.flags; }
  std::optional<int32_t> GetState() override { return script.state; }

  ComPtr<IKlr3ReaderSink> sink;
};

// Puts the scripted reader in the place of the real one and offers short ways to add records and
// to run the stream.
class MeshStreamTest : public ::testing::Test, public StreamStage {
 protected:
  // Registered under the class path of the reader interface, which is where the stream looks for
  // its reader.
  MeshStreamTest() { classes->Add({std::string(IKlr3Reader::kClassPath), {}, CreateObject<ScriptedReader>}); }
  // The script outlives the fixture, so records left in it would turn up in the next test.
  ~MeshStreamTest() override { script = {}; }

  template <class Record>
  static Record& Add(RecordKind kind, int32_t index) {
    // The script's reference keeps the record alive after this one goes, so the returned reference
    // is good until the fixture is destroyed.
    const ComPtr<Record> record = MakeObject<Record>();
    script.records[kind].push_back({index, record});
    return *record;
  }
  static KLRStreamMaterialRecord& AddMaterial(int32_t index) {
    return Add<ScriptedMaterial>(RecordKind::Material, index).values;
  }
  static ScriptedImage& AddImage(int32_t index) { return Add<ScriptedImage>(RecordKind::Image, index); }
  static ScriptedMesh& AddMesh(int32_t index, uint32_t faceCount) {
    ScriptedMesh& mesh = Add<ScriptedMesh>(RecordKind::Mesh, index);
    mesh.SetFaceCount(faceCount);
    return mesh;
  }

  // Elements in `before` precede the stream, so that it finds objects of its names already there.
  // Each of the three events prints a script line, by which tests see what was announced and in
  // which order.
  void Stream(const std::string& before = {}) {
    Play(before + "<KLRTimeElem Type='KLRStream' Path='car.mesh'/>" + ReportEvent("KLRLoadDone:car", "loaded") +
         ReportEvent("AnimationDone:car", "done") + ReportEvent("MinPolyCount:car_MESH_0", "enough"));
  }
  // Passes are half a second apart, so 0.6 s is sure to contain one. Returns what was printed
  // meanwhile.
  std::string NextPass() { return player->Run("@wait 0.6"); }
  KLRGeometry3d& Geometry() { return *Find<KLRGeometry3d>("car_MESH_0"); }
};

TEST_F(MeshStreamTest, RefinesTwiceASecondAndAtOnceWhenComplete) {
  ScriptedMesh& mesh = AddMesh(0, 1);
  Stream();
  EXPECT_EQ(Find<KLRInstance3d>("car_MESH_0")->GetParent(), Find<KLRInstance3d>("car"));
  EXPECT_EQ(Geometry().GetFaceCount(), 1u);

  mesh.SetFaceCount(2);
  // The new data must wait for the next pass: it is not there after 0.4 s, but it is after 0.6 s.
  player->Run("@wait 0.4");
  EXPECT_EQ(Geometry().GetFaceCount(), 1u);
  player->Run("@wait 0.2");
  EXPECT_EQ(Geometry().GetFaceCount(), 2u);

  mesh.SetFaceCount(3);
  script.complete = true;
  // Settling is enough for a complete stream to finish. The further second shows that neither
  // event comes twice.
  EXPECT_EQ(player->Run("@settle\n@wait 1"), "! script done()\n! script loaded()\n");
  // Three faces use five points, whose x runs from 0 to 4.
  EXPECT_EQ(Geometry().GetBounds().Size().x, 4);
  EXPECT_EQ(Geometry().GetBasePositions(), Geometry().GetPositions());
  EXPECT_FALSE(Find<KLRStream>("car")->IsRunning() || Find<KLRStream>("car")->IsActive());
}

TEST_F(MeshStreamTest, WaitsForTheMinimumTriangleCountAndAnnouncesItOnce) {
  ScriptedMesh& mesh = AddMesh(0, 4);
  // The scene declares the geometry itself, and the stream fills it instead of making another.
  // With four faces, one short of the minimum, it stays empty.
  Stream("<KLRGeometry Name='car_MESH_0' MinTriCount='5'/>");
  EXPECT_EQ(Geometry().GetFaceCount(), 0u);
  mesh.SetFaceCount(5);
  EXPECT_EQ(NextPass(), "! script enough()\n");
  mesh.SetFaceCount(6);
  // The minimum is still met, but only its first reaching is announced, while the geometry goes on
  // being refined.
  EXPECT_EQ(NextPass(), "");
  EXPECT_EQ(Geometry().GetFaceCount(), 6u);
}

TEST_F(MeshStreamTest, GroupsFacesBySlotWithAllThatBelongsToThem) {
  ScriptedMesh& source = AddMesh(0, 3);
  KLRStreamMeshData& data = source.data;
  source.slots.resize(2);
  // Faces 0 and 2 belong to slot 1 and face 1 to slot 0. The expected order is 1, 2, 0: slot 0
  // comes first, and within slot 1 the later face precedes the earlier. Every array that runs by
  // face must be moved in the same way.
  data.faceMaterials = {1, 0, 1};
  data.normals = data.auxPoints = data.positions;
  data.texCoords.resize(3);
  data.normalIndices = data.texCoordIndices = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  data.smoothingGroups = {10, 11, 12};
  data.faceNormals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  data.faceGroups = {{"first", {0b001}}};
  data.creaseAngle = 90;
  data.backFaceDir = 2;
  Stream();

  const Mesh& mesh = Geometry().GetMesh();
  EXPECT_THAT(mesh.positionIndices, ElementsAre(0, 2, 3, 0, 3, 4, 0, 1, 2));
  EXPECT_THAT(mesh.faceMaterials, ElementsAre(0, 1, 1));
  // The source gives face f the normal index f at all corners, so these numbers show directly
  // where each face went.
  EXPECT_THAT(mesh.normalIndices, ElementsAre(1, 1, 1, 2, 2, 2, 0, 0, 0));
  EXPECT_EQ(mesh.texCoordIndices, mesh.normalIndices);
  EXPECT_THAT(mesh.smoothingGroups, ElementsAre(11, 12, 10));
  EXPECT_EQ(mesh.faceNormals[2], data.faceNormals[0]);
  EXPECT_EQ(mesh.auxPoints, mesh.positions);
  // Bit 0 stood for face 0, which is now the last of three, so its bit has become bit 2.
  EXPECT_EQ(Geometry().GetVertexGroups()[0]->members.Bytes()[0], 0b100);
  EXPECT_NEAR(Geometry().GetCreaseCos(), 0, 1e-6);
  EXPECT_EQ(Geometry().GetBackFaceDir(), 0);
}

TEST_F(MeshStreamTest, AnUnsoundVersionChangesNothing) {
  // Each entry spoils one thing in a mesh of 9 faces, 11 points and 2 slots: an index just past
  // the end (point 11, slot 2), an array one short of the face count, indices into normals or
  // texture coordinates that are absent, a bit set of 8 bits for 9 faces, or a material index that
  // is far too large.
  const std::function<void(ScriptedMesh&)> damages[] = {
      [](auto& m) { m.data.faces[8][1] = 11; },
      [](auto& m) { m.data.faceMaterials.assign(9, 2); },
      [](auto& m) { m.data.faceMaterials.assign(8, 0); },
      [](auto& m) { m.data.smoothingGroups.resize(8); },
      [](auto& m) { m.data.faceNormals.resize(8); },
      [](auto& m) { m.data.normalIndices.resize(9); },
      [](auto& m) { m.data.texCoordIndices.resize(9); },
      [](auto& m) {
        m.data.faceGroups = {{"short", {0xFF}}};
      },
      [](auto& m) {
        m.data.namedArrays = {{{"far", {{.vertex = 11}}}}};
      },
      [](auto& m) { m.slots[0].material = INT32_MAX; },
  };
  ScriptedMesh& mesh = AddMesh(0, 1);
  // Records with impossible indices are skipped, so the stream's object has just the one child.
  AddMesh(-1, 1);
  AddMesh(INT32_MAX, 1);
  // The material is still built, only without a texture.
  AddMaterial(0).diffuseTexture = INT32_MAX;
  Stream();
  EXPECT_EQ(Find<KLRInstance3d>("car")->GetChildCount(), 1);
  EXPECT_EQ(Find<KLRMaterial>("car_MATERIAL_0")->GetDiffuseTexture(), nullptr);

  for (const auto& damage : damages) {
    mesh.SetFaceCount(9);
    // SetFaceCount leaves the slots alone, so they are renewed here for the damage to be the only
    // fault.
    mesh.slots.assign(2, {});
    damage(mesh);
    NextPass();
    // Three points are those of the first, sound mesh; had the damaged one been taken, there would
    // be 11. The difference of the pointers gives the number of the failing entry.
    ASSERT_EQ(Geometry().GetPositions().Count(), 3) << &damage - damages;
  }
}

TEST_F(MeshStreamTest, ReadsOfAMaterialWhatItsSizeHoldsAndTheSceneLeavesOpen) {
  // The size also serves as the record's index, and so ends up in the material's name.
  for (const int32_t size : {72, 76, 80}) {
    AddMaterial(size) = {
        .size = uint32_t(size), .diffuse = {1, 0, 0}, .transparency = 255, .bumpTexture = 0, .mode = RenderMode::Flat};
  }
  Stream("<KLRMaterial Name='car_MATERIAL_80' Opacity='0.5'/>");

  const auto summary = [&](const char* name) {
    const KLRMaterial& material = *Find<KLRMaterial>(name);
    return std::tuple(material.GetBumpTexture() != nullptr, material.GetRenderMode(), material.GetOpacity());
  };
  // A field counts only if the stated size reaches past it: the bump texture needs 76 bytes and
  // the mode 80. The transparency of 255 becomes opacity 0, except where the scene has set an
  // opacity.
  EXPECT_EQ(summary("car_MATERIAL_72"), std::tuple(false, RenderMode::Default, 0.0f));
  EXPECT_EQ(summary("car_MATERIAL_76"), std::tuple(true, RenderMode::Default, 0.0f));
  EXPECT_EQ(summary("car_MATERIAL_80"), std::tuple(true, RenderMode::Flat, 0.5f));
}

TEST_F(MeshStreamTest, MaterialsMayComeLateOrBeWithheld) {
  AddMesh(0, 1).slots = {{.material = 0}};
  // This mesh differs from the first only in its failed status, and its instance must get no
  // material.
  ScriptedMesh& withheld = AddMesh(1, 1);
  withheld.slots = {{.material = 0}};
  withheld.status = kFailed;
  Stream();
  EXPECT_EQ(Find<KLRInstance3d>("car_MESH_1")->GetMaterial(0), nullptr);
  EXPECT_FALSE(Find<KLRInstance3d>("car_MESH_0")->IsTranslucent());

  // The mesh's serial stays the same, so the material must reach the instance without the mesh
  // being sent again.
  AddMaterial(0).transparency = 100;
  Find<KLRStream>("car")->Tick(nullptr, 1000);
  EXPECT_TRUE(Find<KLRInstance3d>("car_MESH_0")->IsTranslucent());
}

TEST_F(MeshStreamTest, AMaterialLosesItsTextureOnlyIfNoSlotWantsIt) {
  AddMaterial(0).diffuseTexture = AddMaterial(1).diffuseTexture = 0;
  // The flag says whether the slot wants the texture. Mesh 1 wants that of material 0, which
  // therefore stays although the meshes before and after it do not; nobody wants that of material
  // 1.
  AddMesh(0, 1).slots = {{0, false}, {1, false}};
  AddMesh(1, 1).slots = {{0, true}};
  AddMesh(2, 1).slots = {{0, false}};
  Stream();
  NextPass();
  EXPECT_NE(Find<KLRMaterial>("car_MATERIAL_0")->GetDiffuseTexture(), nullptr);
  EXPECT_EQ(Find<KLRMaterial>("car_MATERIAL_1")->GetDiffuseTexture(), nullptr);
}

TEST_F(MeshStreamTest, CopiesEachFrameOnceAndGrowsTheTexture) {
  ScriptedImage& image = AddImage(0);
  Stream();
  NextPass();
  // Two passes have seen serial 1, and only one of them may copy.
  EXPECT_EQ(image.copies, 1);
  EXPECT_TRUE(image.hasCodec);

  image.width = 300;
  image.height = 200;
  ++image.serial;
  NextPass();
  // Both sides grow to the next power of two, 300 to 512 and 200 to 256, while the image rectangle
  // keeps the true size.
  EXPECT_EQ(Find<KLRTexture>("car_TEXTURE_0")->GetRect(), Rect::FromSize(512, 256));
  EXPECT_EQ(Find<KLRTexture>("car_TEXTURE_0")->GetImageRect(), Rect::FromSize(300, 200));
}

TEST_F(MeshStreamTest, FlipsEnvironmentTexturesUnlessTheStreamHasThemUpright) {
  AddMaterial(0).environmentTexture = 0;
  AddImage(0);
  // The image is 256 rows high and white in row 0, so a flip moves the white to row 255. With the
  // flag set it stays in row 0.
  for (const auto& [flags, whiteRow] : {std::pair{0u, 255}, {IStreamRecord::kUprightEnvironment, 0}}) {
    script.flags = flags;
    Stream();
    EXPECT_EQ(RoundedTexel(*Find<KLRMaterial>("car_MATERIAL_0")->GetLightTexture(), 0, whiteRow), 0xFFFFFFu);
  }
}

/// Makes what the real host does, and keeps a request for a class open.
struct FetchingHost : Implements<FetchingHost, IHostServices> {
  ResultCode CreateInstanceByPath(std::string_view path, const Guid& iid, void** out) override {
    return real->CreateInstanceByPath(path, iid, out);
  }
  ResultCode CreateInstanceById(const Guid& id, const Guid& iid, void** out) override {
    return real->CreateInstanceById(id, iid, out);
  }
  ResultCode RequestClass(std::string_view, IHostCallback* callback) override { return request = callback, kOk; }
  ResultCode RequestClassById(const Guid&, IHostCallback*) override { return kNotFound; }
  ResultCode RequestModule(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode GetModule(std::string_view, ComPtr<IHostModule>&) override { return kNotFound; }
  ResultCode RequestUrl(std::string_view, IHostCallback*) override { return kNotFound; }
  void Tick() override {}

  // Not owned, and must be set before the stream creates anything through this host.
  IHostServices* real = nullptr;
  ComPtr<IHostCallback> request;
};

TEST_F(MeshStreamTest, AsksOnceForANewerReader) {
  Stream();
  KLRStream& stream = *Find<KLRStream>("car");
  const auto host = MakeObject<FetchingHost>();
  host->real = &(*player)->GetHost();
  stream.SetServices(host.Get());

  script.state = IStreamRecord::kNeedsReplacing;
  NextPass();
  ASSERT_NE(host->request, nullptr);
  // The stream keeps running as long as its request is open.
  EXPECT_TRUE(stream.IsRunning());

  // The member is emptied before the callback runs, so that a second request would show up below.
  std::exchange(host->request, nullptr)->Notify(kOk);
  // The script still demands a replacement, yet the stream neither asks again nor announces a
  // finished load; it stops.
  EXPECT_EQ(NextPass(), "");
  EXPECT_EQ(host->request, nullptr);
  EXPECT_FALSE(stream.IsRunning());
}

}  // namespace
}  // namespace dioramix
