#include "../stage.h"

#include <set>

namespace dioramix {
namespace {

class EdgePass : public Stage {
 protected:
  uint32_t CountEdges() {
    Paint();
    return scene->GetEdgesDrawn();
  }

  /// Whether the left edge of a cube in the middle shows that colour rather than white or red.
  bool IsOutlinedIn(uint32_t rgb) {
    Paint();
    const Point3 hue = ColorOf(rgb);
    for (int32_t x = 69; x < 74; ++x) {
      if (Distance(ColorOf(PixelAt({x, kMiddle.y})), hue) < 0.4f) return true;
    }
    return false;
  }
};

TEST_F(EdgePass, ChoosesTheEdgesOfACubeByItsStyle) {
  KLRInstance3d* cube = AddCube(kRed);
  EXPECT_EQ(CountEdges(), 4u) << "the silhouette";
  cube->GetGeometry()->SetFlag(GeometryFlag::NoAACreases, true);
  EXPECT_EQ(CountEdges(), 5u) << "and the front's diagonal";
  cube->GetGeometry()->SetFlag(GeometryFlag::NoAACreases, false);

  cube->SetValue("rot_"_cc, Point3{30, 40, 0});
  EXPECT_EQ(CountEdges(), 9u) << "six on the silhouette and three creases";
  scene->SetAntiAlias(false);
  EXPECT_EQ(CountEdges(), 0u);
  cube->SetEdgeFlag(2);
  EXPECT_EQ(CountEdges(), 12u);
  cube->SetEdgeFlag(1);
  EXPECT_EQ(CountEdges(), 18u);
}

TEST_F(EdgePass, OpenEdgesShowWithTheirFace) {
  KLRInstance3d* sheet = AddCube(kRed);
  const ComPtr<KLRGeometry3d> plane = MakeObject<KLRGeometry3d>();
  BuildPlane(*plane, 1, 1);
  sheet->SetGeometry(plane.Get());

  sheet->SetValue("loc_"_cc, Point3{0, -1, 0});
  EXPECT_EQ(CountEdges(), 4u);
  sheet->SetValue("loc_"_cc, Point3{0, 1, 0});
  EXPECT_EQ(CountEdges(), 0u);
  plane->SetBackFaceCull(false);
  EXPECT_EQ(CountEdges(), 4u);
  plane->SetFlag(GeometryFlag::NoAAOpenEdges, true);
  EXPECT_EQ(CountEdges(), 0u);
}

TEST_F(EdgePass, LeavesOutTheEdgesThatAStaleTableKnowsBeyondTheMesh) {
  KLRInstance3d* cube = AddCube(kRed);
  cube->SetEdgeFlag(1);
  cube->SetMaterial(1, FlatMaterial(kBlue).Get());
  KLRGeometry3d& geometry = *cube->GetGeometry();
  IndexArray& faceMaterials = geometry.GetFaceMaterials();
  ASSERT_TRUE(faceMaterials.SetCount(geometry.GetFaceCount()));
  for (uint32_t face = 0; face < geometry.GetFaceCount(); ++face) faceMaterials[face] = face % 2;
  ASSERT_TRUE(geometry.BuildEdgeTable());
  EXPECT_EQ(CountEdges(), 18u);

  // Two triangles stay, and the table still speaks of all twelve.
  const IndexArray allCorners = geometry.GetPositionIndices();
  const IndexArray allMaterials = faceMaterials;
  ASSERT_TRUE(geometry.GetPositionIndices().SetCount(6) && faceMaterials.SetCount(2));
  uint32_t inRange = 0;
  for (const KLREdge& edge : geometry.GetEdgeTable()->GetEdges()) inRange += edge.face0 < 2 && edge.face1 < 2;
  ASSERT_LT(inRange, 18u);
  EXPECT_EQ(CountEdges(), inRange);

  // All the faces again, over fewer vertices than they name.
  geometry.GetPositionIndices() = allCorners;
  faceMaterials = allMaterials;
  const uint32_t vertexCount = 4;
  ASSERT_TRUE(geometry.GetPositions().SetCount(vertexCount));
  inRange = 0;
  for (const KLREdge& edge : geometry.GetEdgeTable()->GetEdges()) {
    inRange += std::max(edge.vertexA, edge.vertexB) < vertexCount;
  }
  ASSERT_LT(inRange, 18u);
  EXPECT_EQ(CountEdges(), inRange);
}

// A paint of the same view as the last one redecides only what changed since, which must include all of these.
TEST_F(EdgePass, FollowsChangesBetweenPaintsOfOneView) {
  KLRInstance3d* cube = AddCube(kRed);
  cube->SetMaterial(1, FlatMaterial(kBlue).Get());
  KLRGeometry3d& geometry = *cube->GetGeometry();
  IndexArray& faceMaterials = geometry.GetFaceMaterials();
  ASSERT_TRUE(faceMaterials.SetCount(geometry.GetFaceCount()));
  const auto paintFaces = [&](uint32_t period) {
    for (uint32_t face = 0; face < geometry.GetFaceCount(); ++face) faceMaterials[face] = face % period;
  };
  paintFaces(1);
  EXPECT_EQ(CountEdges(), 4u);
  paintFaces(2);
  EXPECT_EQ(CountEdges(), 5u) << "the front's diagonal parts two materials";
  paintFaces(1);
  EXPECT_EQ(CountEdges(), 4u);

  cube->SetValue("rot_"_cc, Point3{30, 40, 0});
  EXPECT_EQ(CountEdges(), 9u);
  // The same faces in the same places, each on corners of its own: a table of other edges.
  const PointArray positions = geometry.GetPositions();
  IndexArray& corners = geometry.GetPositionIndices();
  PointArray& soup = geometry.GetPositions();
  ASSERT_TRUE(soup.SetCount(0));
  for (int32_t corner = 0; corner < corners.Count(); ++corner) {
    ASSERT_TRUE(soup.Add(positions[corners[corner]]));
    corners[corner] = static_cast<uint32_t>(corner);
  }
  ASSERT_TRUE(geometry.BuildEdgeTable());
  EXPECT_EQ(CountEdges(), 18u) << "every side of the six triangles in view, each open now";
}

// Borders between materials do not count here, so nothing is decided again; yet each edge is drawn in the material
// that its face has now, as the first paint of the view would draw it.
TEST_F(EdgePass, TakesTheMaterialsThatTheFacesHaveNow) {
  KLRInstance3d* cube = AddCube(kRed);
  cube->SetMaterial(1, FlatMaterial(kBlue).Get());
  cube->SetValue("rot_"_cc, Point3{30, 40, 0});
  KLRGeometry3d& geometry = *cube->GetGeometry();
  geometry.SetFlag(GeometryFlag::NoAAMaterials, true);
  IndexArray& faceMaterials = geometry.GetFaceMaterials();
  ASSERT_TRUE(faceMaterials.SetCount(geometry.GetFaceCount()));
  for (uint32_t& material : faceMaterials) material = 0;
  EXPECT_EQ(CountEdges(), 9u);

  for (uint32_t face = 0; face < geometry.GetFaceCount(); ++face) faceMaterials[face] = face / 2 % 2;
  Paint();
  const Pixels painted = Snapshot();
  geometry.GetEdgeTable()->KeepMemo(nullptr);
  Paint();
  EXPECT_EQ(CountDifferences(painted), 0);
}

// An edge is drawn in the look of the face that it shows with: the material of its slot, or for a slot without one
// the look of the edges drawn before it. Without the surface, the edges alone show each look.
TEST_F(EdgePass, EdgesShowTheMaterialOfTheirFacesSlot) {
  KLRInstance3d* cube = AddCube(kRed);
  cube->SetEdgeFlag(4);  // Edges, and no surface.
  const auto huesWith = [&](const std::vector<uint32_t>& slots) {
    cube->ClearMaterials();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      if (slots[slot] != 0) cube->SetMaterial(static_cast<int32_t>(slot), FlatMaterial(slots[slot]).Get());
    }
    Paint();
    // The edges are smoothed: a pixel of one is its hue over the page, at some coverage.
    std::set<uint32_t> hues;
    for (const uint32_t pixel : Snapshot()) {
      const int32_t green = static_cast<int32_t>(pixel >> 8 & 0xFF), blue = static_cast<int32_t>(pixel & 0xFF);
      if (green > blue + 32) hues.insert(kGreen);
      if (blue > green + 32) hues.insert(kBlue);
    }
    return hues;
  };
  size_t views = 0;
  for (float yaw = 0; yaw < 360; yaw += 45) {
    for (const float pitch : {-40.f, 40.f}) {
      cube->SetValue("rot_"_cc, Point3{pitch, yaw, 0});
      // Views that show edges of the first three slots' faces, which come first, and of the fourth's.
      const std::set<uint32_t> both = {kGreen, kBlue};
      if (huesWith({kGreen, kGreen, kGreen, kBlue, 0, 0}) != both) continue;
      ++views;
      EXPECT_TRUE(huesWith({kGreen, 0, 0, kBlue, 0, 0}).contains(kBlue)) << pitch << " " << yaw;
      EXPECT_FALSE(huesWith({kGreen, 0, 0, 0, 0, 0}).contains(kBlue)) << pitch << " " << yaw;
    }
  }
  EXPECT_GT(views, 0u) << "no view shows the edges of the fourth slot's faces after others";
}

TEST_F(EdgePass, OutlinesHaveTheColorOfTheirReason) {
  KLRInstance3d* cube = AddCube(kRed);
  scene->SetAntiAlias(false);
  EXPECT_FALSE(IsOutlinedIn(0x00FCFC));
  scene->SetDrawSelection(true);
  cube->SetSelected(true);
  EXPECT_TRUE(IsOutlinedIn(0x00FCFC));
  cube->SetSelected(false);

  cube->SetValue("wcol"_cc, ColorOf(kGreen));
  scene->SetDrawAllEdges(true);
  EXPECT_TRUE(IsOutlinedIn(kGreen));
  scene->SetDrawAllEdges(false);

  cube->SetValue("prel"_cc, 1);
  cube->SetVisible(false);
  AddCube(kWhite, {0, 0, -2})->SetRenderLayer(1);
  EXPECT_TRUE(IsOutlinedIn(kBlue)) << "a hidden instance shows through what is in front of it";
  EXPECT_EQ(CountPixels(kRed), 0);
}

}  // namespace
}  // namespace dioramix
