/*
 * Builds small glTF models in memory, loads them through a KLRStream element and checks the
 * geometry, materials, pixels and complaints that result. The fixture holds the model as JSON and
 * a binary buffer, which tests alter before Load writes them to a file and plays a scene with it.
 * The JSON refers to the buffer by offsets, so the two must be changed together, and AddView and
 * Add see to that. The expected positions and directions have z reversed against the file, since
 * the scene's z axis points the other way.
 */
#include <gmock/gmock.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "support/stream_files.h"

namespace dioramix {
namespace {

using namespace testing;
using Json = nlohmann::json;
using ::testing::HasSubstr;

constexpr int32_t kFloat = 5126, kUnsignedInt = 5125, kUnsignedByte = 5121;

/// A model of one square that faces the viewer, from (-1, -1, 0) to (1, 1, 0), for each test to alter.
class GltfTest : public ::testing::Test, public StreamStage {
 protected:
  GltfTest() {
    // The order of these calls fixes the numbers that later tests rely on: accessor and view 0
    // hold positions, 1 texture coordinates and 2 indices.
    Primitive()["attributes"]["POSITION"] = Add<float>("VEC3", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
    Primitive()["attributes"]["TEXCOORD_0"] = Add<float>("VEC2", {0, 1, 1, 1, 1, 0, 0, 0});
    Primitive()["indices"] = Add<uint32_t>("SCALAR", {0, 1, 2, 0, 2, 3});
  }

  // The JSON library creates missing members on access, so the first call also builds the mesh.
  Json& Primitive() { return json_["meshes"][0]["primitives"][0]; }

  size_t AddView(const std::string& bytes) {
    // The offset is the buffer's present size, so the view has to be entered before the bytes are
    // appended.
    json_["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", binary_.size()}, {"byteLength", bytes.size()}});
    binary_ += bytes;
    return json_["bufferViews"].size() - 1;
  }

  // Stores the values in a view of their own and returns the index of the accessor that describes
  // them. T must be float, uint8_t or uint32_t, since every other type of more than one byte would
  // be labeled as unsigned int.
  template <class T>
  size_t Add(const std::string& type, const std::vector<T>& values) {
    const int32_t component = std::is_same_v<T, float> ? kFloat : sizeof(T) == 1 ? kUnsignedByte : kUnsignedInt;
    // The last character of the type is its width: 12 values of VEC3 make 4 elements.
    const size_t count = values.size() / (type == "SCALAR" ? 1 : type.back() - '0');
    const size_t view = AddView({reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)});
    json_["accessors"].push_back(
        {{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}});
    return json_["accessors"].size() - 1;
  }

  void Texture(const Json& image, const std::string& alphaMode = "OPAQUE") {
    json_["images"] = Json::array({image});
    json_["textures"] = R"([{"source": 0}])"_json;
    // Unlit, so that a pixel shows the picture's own color and can be compared exactly.
    json_["materials"] = R"([{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}},
                              "extensions": {"KHR_materials_unlit": {}}}])"_json;
    json_["materials"][0]["alphaMode"] = alphaMode;
    Primitive()["material"] = 0;
  }

  std::string Container() const {
    // Takes the first four bytes of the value, which are its low half on a little-endian machine.
    const auto word = [](size_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    const std::string text = json_.dump();
    // The zero that ends the chunk's name is added by itself, because a string literal would be
    // cut off at it.
    const std::string chunks = word(text.size()) + "JSON" + text + word(binary_.size()) + "BIN" + '\0' + binary_;
    // The stated length covers the whole file, hence 12 more for the header.
    return "glTF" + word(2) + word(chunks.size() + 12) + chunks;
  }

  /// Whether the stream came to its end.
  bool Load(const std::string& file) {
    folder.Write("model.glb", file);
    Play("<KLRSceneParms DoShadow='0'/><KLRTimeElem Type='KLRStream' Path='model.glb'/>" +
         ReportEvent("KLRLoadDone:model", "loaded"));
    // The element must have stopped whether the load succeeded or failed; only the event tells the
    // two apart.
    EXPECT_FALSE(Find<IKLRTimeBase>("model")->IsRunning());
    return player->Run("") == "! script loaded()\n";
  }
  bool Load() { return Load(Container()); }

  KLRGeometry3d& Geometry() { return *Find<KLRInstance3d>("model")->GetChild(0)->GetGeometry(); }
  std::string Pixel(int32_t x, int32_t y) {
    return player->Run("@pixel " + std::to_string(x) + " " + std::to_string(y)).substr(2, 6);
  }

  /// Expects that many faces, all of which face `direction` by their winding and by their normals.
  void ExpectFacing(Point3 direction, uint32_t faceCount) {
    const Mesh& mesh = Geometry().GetMesh();
    uint32_t count = 0;
    for (uint32_t i = 0; i < mesh.FaceCount(); ++i) {
      const auto [a, b, c] = *mesh.SoundFace(i);
      const Point3 winding = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      // A face counts only if its winding and the normal at its first corner agree with the
      // direction. Others are merely left out, so a double-sided mesh can be checked once for each
      // side.
      count += Dot(Normalized(winding), direction) > 0.99f && Dot(mesh.normals[a], direction) > 0.99f;
    }
    EXPECT_EQ(count, faceCount);
  }

  Json json_ =
      R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}], "buffers": [{}]})"_json;
  std::string binary_;
};

TEST_F(GltfTest, AModelComesOutUprightUnmirroredAndTextured) {
  const std::string picture = MakePng(12, 12, [](int32_t x, int32_t y) {
    // The lower half is blue with alpha 0, the upper half opaque red and green. An opaque material
    // ignores the alpha and shows the blue.
    return y >= 6 ? 0x000000FF : x < 6 ? 0xFFFF0000 : 0xFF00FF00;
  });
  const Json image = {{"bufferView", AddView(picture)}};
  Texture(image);
  ASSERT_TRUE(Load());
  EXPECT_EQ(Pixel(75, 50), "FF0000");
  EXPECT_EQ(Pixel(125, 50), "00FF00");
  EXPECT_EQ(Pixel(75, 100), "0000FF");

  Texture(image, "MASK");
  ASSERT_TRUE(Load());
  EXPECT_EQ(Pixel(75, 50), "FF0000");
  // With a mask the lower half is cut away, and the pixel equals that of the empty corner.
  EXPECT_EQ(Pixel(75, 100), Pixel(2, 2));
}

TEST_F(GltfTest, FacesKeepTheirFrontThroughTransformsAndModes) {
  // The child mirrors x, which would turn its faces around if their winding were not corrected.
  // The third node belongs to no scene and must not appear.
  json_["nodes"] = R"([{"children": [1], "translation": [0, 0, 1], "rotation": [0, 0.70710678, 0, 0.70710678]},
                       {"mesh": 0, "matrix": [-1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,2,1]}, {"mesh": 0}])"_json;
  ASSERT_TRUE(Load());
  EXPECT_EQ(Find<KLRInstance3d>("model")->GetChildCount(), 1);
  // The child's center (0, 0, 2) is turned to (2, 0, 0) by the quarter turn about y and moved to
  // (2, 0, 1); reversing z gives (2, 0, -1).
  EXPECT_LT(Distance(Geometry().GetBounds().Center(), {2, 0, -1}), 1e-5);
  ExpectFacing({1, 0, 0}, 2);

  json_["nodes"] = R"([{"mesh": 0}])"_json;
  // A strip and a fan of four corners give two triangles each, and the strip's second one must be
  // turned to keep its front. Mode 1 draws lines, which load without giving a face, hence two less
  // than the number of indices.
  for (const auto& [mode, indices] : {std::pair{5, std::vector<uint8_t>{0, 1, 3, 2}}, {6, {0, 1, 2, 3}}, {1, {0, 1}}}) {
    Primitive()["mode"] = mode;
    Primitive()["indices"] = Add("SCALAR", indices);
    ASSERT_TRUE(Load());
    ExpectFacing({0, 0, -1}, indices.size() - 2);
  }
}

TEST_F(GltfTest, ConvertsMaterialsAndOffersOnlyUsableNames) {
  json_["materials"] = R"([{"name": "glass.1", "alphaMode": "BLEND", "doubleSided": true,
                            "pbrMetallicRoughness": {"baseColorFactor": [0.214, 0, 1, 0.2]}}])"_json;
  Primitive()["material"] = 0;
  json_["meshes"][0]["name"] = "shared";
  json_["nodes"] = R"([{"mesh": 0, "name": "a[1]"}, {"mesh": 0, "name": "twin"}, {"mesh": 0, "name": "twin"}])"_json;
  // Without scenes, all the nodes are shown.
  json_.erase("scenes");
  ASSERT_TRUE(Load());

  // Characters that cannot stand in a name become underscores. The second "twin" gets a made-up
  // name instead, and a mesh name that three nodes share is not offered at all.
  EXPECT_TRUE(Find<KLRInstance3d>("a_1]") && Find<KLRInstance3d>("model_MESH_2") && !Find<KLRGeometry3d>("shared"));
  // Colors are linear in the file: 0.214 is about 0.5 in sRGB. The opacity is taken as it is.
  EXPECT_NEAR(Find<KLRMaterial>("glass_1")->GetDiffuseColor().x, 0.5, 0.001);
  EXPECT_NEAR(Find<KLRMaterial>("glass_1")->GetOpacity(), 0.2, 0.001);
  // A double-sided material yields both faces once for each side.
  ExpectFacing({0, 0, -1}, 2);
  ExpectFacing({0, 0, 1}, 2);
}

TEST_F(GltfTest, DeliversMorphTargetsAndPosedSkins) {
  // Without a view, the accessor is all zeros; the sparse entry then sets element 2 alone to (0,
  // 0, 5).
  json_["accessors"].push_back({{"componentType", kFloat}, {"count", 4}, {"type", "VEC3"}});
  const size_t target = json_["accessors"].size() - 1;
  Add<float>("VEC3", {0, 0, 5});
  // Add has just made the view with the offset, so it is the last one. The string is a single
  // byte, the vertex number 2.
  const size_t values = json_["bufferViews"].size() - 1, indices = AddView("\2");
  json_["accessors"][target]["sparse"] = {{"count", 1},
                                          {"indices", {{"bufferView", indices}, {"componentType", kUnsignedByte}}},
                                          {"values", {{"bufferView", values}}}};
  Primitive()["targets"][0]["POSITION"] = target;
  json_["meshes"][0]["extras"]["targetNames"] = {"smile"};

  // Vertices 0 and 1 hang on the first joint, 2 and 3 on the second. Joint 9 does not exist, but
  // its weight is 0, so it must do no harm.
  Primitive()["attributes"]["JOINTS_0"] = Add<uint8_t>("VEC4", {0, 9, 9, 9, 0, 9, 9, 9, 1, 9, 9, 9, 1, 9, 9, 9});
  Primitive()["attributes"]["WEIGHTS_0"] = Add<float>("VEC4", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  json_["nodes"] = R"([{"mesh": 0, "skin": 0}, {"name": "hip"}, {"name": "head", "translation": [0, 3, 0]}])"_json;
  json_["skins"] = R"([{"joints": [1, 2]}])"_json;
  ASSERT_TRUE(Load()) << complaints;

  const NamedArray& morph = Geometry().GetNamedArrays()[0];
  EXPECT_EQ(morph.name, "smile");
  // Vertices that the target does not move are left out.
  ASSERT_EQ(morph.data.Count(), 1);
  EXPECT_EQ(morph.data[0].offset, (Point3{0, 0, -5}));
  // Vertex 2 was at (1, 1, 0), and its joint "head" lifts it by 3.
  EXPECT_EQ(Geometry().GetPositions()[morph.data[0].vertex], (Point3{1, 4, 0}));

  const VertexGroupList& groups = Geometry().GetVertexGroups();
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups[1]->name, "head");
  // The bits stand for faces. Face 0 has two of its three corners on "hip", and face 1 has two on
  // "head".
  EXPECT_EQ(groups[0]->members.Bytes()[0], 0b01);
  EXPECT_EQ(groups[1]->members.Bytes()[0], 0b10);
}

TEST_F(GltfTest, FetchesSideFilesFromItsOwnFolderOnly) {
  folder.Write("the data.bin", binary_);
  folder.Write("skin.jpg", MakeJpeg(8, 8, [](int32_t, int32_t) { return 0; }));
  // The name is percent-encoded in the URI and must be decoded to find the file.
  json_["buffers"][0]["uri"] = "the%20data.bin";
  Texture({{"uri", "skin.jpg"}});
  ASSERT_TRUE(Load(json_.dump()));
  EXPECT_EQ(Pixel(100, 75), "000000");

  // A picture that is absent or cannot be decoded is named in a complaint, but the model still
  // loads, unlike with a buffer.
  for (const std::string image : {"absent.png", "the data.bin"}) {
    Texture({{"uri", image}});
    EXPECT_TRUE(Load(json_.dump()));
    EXPECT_THAT(complaints, HasSubstr(image));
  }

  const std::string own = folder.Path("the data.bin");
  // For a folder /tmp/x this is "/x/the data.bin", so ".." before it leads back to the same file.
  // All four URIs thus name a file that exists, and are refused for their form.
  const std::string roundabout = own.substr(folder.Path().rfind('/'));
  for (const std::string& uri : {own, "file://" + own, ".." + roundabout, "%2e%2e" + roundabout}) {
    json_["buffers"][0]["uri"] = uri;
    EXPECT_FALSE(Load(json_.dump())) << uri;
    EXPECT_THAT(complaints, HasSubstr("not within its folder"));
  }
}

TEST_F(GltfTest, ADamagedModelIsNamedAndBuildsNothing) {
  // The cuts fall inside the JSON and one byte before the end; the unclosed brackets after them
  // would exhaust the stack of a parser that recurses without limit.
  const std::string whole = Container();
  std::vector<std::string> files = {"", whole.substr(0, 30), whole.substr(0, whole.size() - 1),
                                    R"({"asset": {"version": "2.0", "extras": )" + std::string(100000, '[')};
  // Some entries aim at arithmetic: 2^62 elements of 12 bytes wrap to 0 in 64 bits, and the huge
  // offset plus the 48 bytes of the positions wraps to 44, which seems to fit. Two billion
  // elements without a view need no bytes in the file but 24 GB in memory. With only 3 positions,
  // index 3 points past the end, and a stride of 4 is less than one element.
  const std::pair<const char*, Json> damages[] = {
      {"/asset/version", "1.0"},
      {"/extensionsRequired", {"KHR_draco_mesh_compression"}},
      {"/accessors/0/count", 5},
      {"/accessors/0/count", 3},
      {"/accessors/0/count", uint64_t{1} << 62},
      {"/accessors/0/byteOffset", UINT64_MAX - 3},
      {"/accessors/0/type", "VEC2"},
      {"/accessors/0", R"({"componentType": 5126, "count": 2000000000, "type": "VEC3"})"_json},
      {"/accessors/1/count", 3},
      {"/accessors/2/componentType", kFloat},
      {"/bufferViews/0/byteLength", 1000},
      {"/bufferViews/0/byteStride", 4},
      {"/bufferViews/0/buffer", 1},
      {"/buffers/0/uri", 1},
      {"/buffers/0", R"({"bufferView": 1e38, "uri": 1})"_json},
      {"/meshes/0/primitives/0/material", 0},
      {"/meshes/0/primitives/0/attributes/NORMAL", 3},
      {"/nodes/0/children", {0}},
      {"/nodes/0/scale", {1e300, 1, 1}},
      {"/nodes/0/skin", 0},
      {"/scene", 1},
  };
  for (const auto& [pointer, value] : damages) {
    const Json sound = json_;
    // A pointer to a missing member creates it, which is how the stride and the skin get in.
    json_[Json::json_pointer(pointer)] = value;
    files.push_back(Container());
    json_ = sound;
  }
  for (const char* attribute : {"POSITION", "NORMAL"}) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
      const Json sound = json_;
      const std::string soundBinary = binary_;
      Primitive()["attributes"][attribute] = Add<float>("VEC3", {-1, -1, 0, 1, -1, 0, 1, 1, bad, -1, 1, 0});
      files.push_back(Container());
      json_ = sound;
      // Add has appended to the buffer too, so restoring the JSON alone would leave the next file
      // with stray bytes.
      binary_ = soundBinary;
    }
  }

  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_FALSE(Load(files[i])) << i;
    EXPECT_THAT(complaints, HasSubstr("model.glb")) << i;
    // Nothing may be left half built.
    EXPECT_EQ(Find<KLRInstance3d>("model")->GetChildCount(), 0) << i;
  }
}

TEST_F(GltfTest, LooseTrianglesShareTheVerticesThatAreEqualInEveryWay) {
  Primitive().erase("indices");
  Primitive()["attributes"]["POSITION"] = Add<float>("VEC3", {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0});
  // The two corners at (1, 1, 0) are equal and become one. The two at the origin differ in their
  // texture coordinates and stay apart, so six corners give five vertices.
  Primitive()["attributes"]["TEXCOORD_0"] = Add<float>("VEC2", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
  ASSERT_TRUE(Load());
  EXPECT_EQ(Geometry().GetPositions().Count(), 5);
  ExpectFacing({0, 0, -1}, 2);
}

TEST_F(GltfTest, ReadsDataUris) {
  json_["buffers"][0]["uri"] =
      "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAA+D8AAAAAAA==";
  // Only the positions are kept, and the view shrinks to fit them: 3 points of 12 bytes are 36.
  Primitive() = R"({"attributes": {"POSITION": 0}})"_json;
  json_["accessors"][0]["count"] = 3;
  json_["bufferViews"][0]["byteLength"] = 36;
  ASSERT_TRUE(Load(json_.dump())) << complaints;
  EXPECT_EQ(Geometry().GetBounds().Size(), (Point3{1, 1.9375f, 0}));
}

}  // namespace
}  // namespace dioramix
