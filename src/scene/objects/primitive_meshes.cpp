/*
 * Builds the basic solids and the plane as indexed triangle meshes. Makers that take a resolution
 * have ReserveGrid check the size and reserve the index arrays, then append points ring by ring or
 * row by row, then faces whose indices are computed from that layout. This arithmetic ties makers
 * and helpers together: rings start at vertex 0 and the normals of columns or sides at normal 0,
 * so centres, apexes and cap normals have to be appended after them. The mesh being built is the
 * state that the helpers share.
 */
#include "scene/objects/primitive_meshes.h"

#include <cmath>
#include <numbers>

#include "foundation/numeric.h"
#include "scene/objects/mesh_normals.h"

namespace dioramix {
namespace {

constexpr float kFullTurn = 360.0f;
constexpr float kHalfRoot2 = std::numbers::sqrt2_v<float> / 2;
constexpr Point3 kUp{0, 1, 0};
constexpr Point3 kDown{0, -1, 0};

// How far the first and last rows stay from a pole or tip, and a cap's centre from the edge of the texture.
constexpr float kInset = 0.001f;
constexpr float kFarInset = 0.999f;

// Side k of a square shape lies between the corners k and k + 1. Its normal and its material have the number k.
constexpr uint32_t kSideCount = 4;
constexpr uint32_t kTopSide = 4;
constexpr uint32_t kBottomSide = 5;
constexpr Point3 kSquareCorners[] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
constexpr Point3 kCubeNormals[] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, kUp, kDown};

float Top(bool onGround) { return onGround ? 1.0f : 0.5f; }
/// 0 of nothing is 0, which keeps the points of a shape without cells finite.
float Fraction(uint32_t part, uint32_t whole) {
  return whole == 0 ? 0 : static_cast<float>(part) / static_cast<float>(whole);
}
constexpr Triangle Same(uint32_t index) { return {index, index, index}; }

// Makes room for two faces to each cell of a grid. False when that is too many.
bool ReserveGrid(Mesh& mesh, uint64_t columns, uint64_t rows) {
  // Dividing the limit, instead of multiplying the sides, keeps huge requests from overflowing:
  // 1000 columns and 1001 rows pass, as 2,000,000 / 1001 is 1998. Callers widen to 64 bits before
  // they add 1, so that the largest 32-bit count cannot wrap to 0 rows.
  if (rows != 0 && columns > kMaxPrimitiveFaces / 2 / rows) return false;
  const auto faces = static_cast<int64_t>(2 * columns * rows);
  return mesh.positionIndices.Reserve(3 * faces) && mesh.normalIndices.Reserve(3 * faces) &&
         mesh.texCoordIndices.Reserve(3 * faces) && mesh.faceMaterials.Reserve(faces);
}

uint32_t Add(PointArray& points, const Point3& point) {
  points.Add(point);
  return points.Count() - 1;
}

uint32_t AddTexCoord(Mesh& mesh, float u, float v) { return Add(mesh.texCoords, {u, v, 0}); }

void AddFace(Mesh& mesh, const Triangle& vertices, const Triangle& normals, const Triangle& texCoords,
             uint32_t material) {
  mesh.positionIndices.Append(vertices);
  mesh.normalIndices.Append(normals);
  mesh.texCoordIndices.Append(texCoords);
  mesh.faceMaterials.Add(material);
}

// The quad (a, b, c, d) as the faces (a, b, c) and (a, c, d).
void AddCell(Mesh& mesh, const Quad& v, const Quad& n, const Quad& t, uint32_t material) {
  AddFace(mesh, {v[0], v[1], v[2]}, {n[0], n[1], n[2]}, {t[0], t[1], t[2]}, material);
  AddFace(mesh, {v[0], v[2], v[3]}, {n[0], n[2], n[3]}, {t[0], t[2], t[3]}, material);
}

void AddFlatCell(Mesh& mesh, const Quad& vertices, uint32_t normal, const Quad& texCoords, uint32_t material) {
  AddCell(mesh, vertices, {normal, normal, normal, normal}, texCoords, material);
}

// Points of the unit circle at y = 0, `cells` steps apart over `sweep` degrees.
PointArray Directions(uint32_t count, uint32_t cells, double start = 0, double sweep = kFullTurn) {
  PointArray directions;
  for (uint32_t i = 0; i < count; ++i) {
    // The step comes from the cells, not the count: a closed ring of 4 cells has points at 0, 90,
    // 180 and 270 degrees, an open one has a fifth at the end of the sweep. Without cells the
    // angle stays at the start and nothing is divided by 0.
    const double angle = (start + (cells == 0 ? 0 : sweep * i / cells)) * 2 * kPi / kFullTurn;
    directions.Add({static_cast<float>(std::cos(angle)), 0, static_cast<float>(std::sin(angle))});
  }
  return directions;
}

// Returns the number of the ring's first vertex.
uint32_t AddRing(Mesh& mesh, std::span<const Point3> outline, float scale, float y) {
  const uint32_t first = mesh.VertexCount();
  for (const Point3& point : outline) mesh.positions.Add({point.x * scale, y, point.z * scale});
  return first;
}

// A row has one coordinate more than it has cells, even for a closed ring: the last cell must end
// at u = 1 on the same vertex where the first starts at u = 0.
void AddTexRow(Mesh& mesh, uint32_t cells, float v, bool mirrorU = false) {
  for (uint32_t i = 0; i <= cells; ++i) AddTexCoord(mesh, mirrorU ? 1 - Fraction(i, cells) : Fraction(i, cells), v);
}

void AddTexGrid(Mesh& mesh, uint32_t cells, uint32_t bands, bool mirrorU = false) {
  for (uint32_t row = 0; row <= bands; ++row) AddTexRow(mesh, cells, 1 - Fraction(row, bands), mirrorU);
}

// The rings of a round shape: closed ones have as many points as cells, open ones one more.
struct Rings {
  uint32_t cells;
  uint32_t points;

  // In a closed ring of 8 points Next(7) is 0, which joins the last cell to the first. An open
  // ring of 8 cells has 9 points, so Next(7) is 8 and nothing wraps.
  uint32_t Next(uint32_t i) const { return (i + 1) % points; }
};

// The cells between ring number `ring` and the next, textured from the rows `texRow` and the next.
void AddRoundBand(Mesh& mesh, Rings rings, uint32_t ring, uint32_t texRow) {
  // Vertices and texture coordinates have different strides. With 8 cells in a closed ring, ring 1
  // and row 1 join the vertices from 8 and 16 on, but the texture coordinates from 9 and 18 on.
  const uint32_t upper = ring * rings.points, lower = upper + rings.points;
  const uint32_t upperTex = texRow * (rings.cells + 1), lowerTex = upperTex + rings.cells + 1;
  for (uint32_t i = 0; i < rings.cells; ++i) {
    const uint32_t m = rings.Next(i);
    AddCell(mesh, {upper + i, upper + m, lower + m, lower + i}, {i, m, m, i},
            {upperTex + i, upperTex + i + 1, lowerTex + i + 1, lowerTex + i}, 0);
  }
}

// A fan that closes a ring, and takes a single corner of the texture.
struct Cap {
  uint32_t ring;
  uint32_t center;
  bool facesUp;
  uint32_t normal;
  uint32_t rimTexCoord;
  uint32_t centerTexCoord;
  uint32_t material;
};

void AddCap(Mesh& mesh, Rings rings, const Cap& cap) {
  const uint32_t first = cap.ring * rings.points;
  for (uint32_t i = 0; i < rings.cells; ++i) {
    const uint32_t a = first + i, b = first + rings.Next(i);
    // Angles grow from +x to +z, so (a, centre, b) faces up: for a = (1, 0, 0) and b = (0, 0, 1)
    // the cross product is (0, 1, 0). Exchanging a and b turns the face down.
    AddFace(mesh, cap.facesUp ? Triangle{a, cap.center, b} : Triangle{b, cap.center, a}, Same(cap.normal),
            {cap.rimTexCoord, cap.centerTexCoord, cap.rimTexCoord}, cap.material);
  }
}

// The four sides between square ring number `ring` and the next; the two rows of texture start at `tex`.
void AddSquareBand(Mesh& mesh, uint32_t ring, uint32_t tex) {
  for (uint32_t side = 0; side < kSideCount; ++side) {
    // The modulo joins side 3 to corner 0. A texture row is a pair, left then right, so the lower
    // row starts at tex + 2 and is listed from the right to go round the cell.
    const uint32_t a = ring * kSideCount + side, b = ring * kSideCount + (side + 1) % kSideCount;
    AddFlatCell(mesh, {a, b, b + kSideCount, a + kSideCount}, side, {tex, tex + 1, tex + 3, tex + 2}, side);
  }
}

Quad SquareRing(uint32_t ring) {
  const uint32_t first = ring * kSideCount;
  return {first, first + 1, first + 2, first + 3};
}

// The two flat faces that close a sector of one band.
void AddSectorCuts(Mesh& mesh, std::span<const Point3> directions, uint32_t topCenter, uint32_t bottomCenter) {
  constexpr uint32_t kEndMaterial = 3, kStartMaterial = 4;
  // Each normal is the cut's direction turned a quarter away from the sector: a start at 0 degrees
  // gives (0, 0, -1), an end at 90 degrees gives (-1, 0, 0). Both need at least one direction.
  const uint32_t startNormal = Add(mesh.normals, {directions.front().z, 0, -directions.front().x});
  const uint32_t endNormal = Add(mesh.normals, {-directions.back().z, 0, directions.back().x});
  // One band means two rings, the lower starting at the number of directions. An open ring has as
  // many points as a texture row has coordinates, so the same numbers pick the corners of the
  // texture.
  const auto lower = static_cast<uint32_t>(directions.size());
  const uint32_t last = lower - 1;
  const Quad wholeTexture{0, last, lower + last, lower};
  AddFlatCell(mesh, {last, topCenter, bottomCenter, lower + last}, endNormal, wholeTexture, kEndMaterial);
  AddFlatCell(mesh, {topCenter, 0, lower, bottomCenter}, startNormal, wholeTexture, kStartMaterial);
}

// The fan from the small ring around a cone's tip to its apex, then the band from that ring down to the first.
void AddConeTip(Mesh& mesh, Rings rings, uint32_t tip, uint32_t apex) {
  // The tip ring is appended after the other rings, so the two rings of this band are not
  // neighbours in the array as AddRoundBand expects. Texture row 0 belongs to the tip ring and row
  // 1 to vertex ring 0; the apex takes coordinate 0.
  const uint32_t lowerTex = rings.cells + 1;
  for (uint32_t i = 0; i < rings.cells; ++i) {
    const uint32_t m = rings.Next(i);
    AddFace(mesh, {tip + i, apex, tip + m}, {i, i, m}, {i, 0, i + 1}, 0);
  }
  for (uint32_t i = 0; i < rings.cells; ++i) {
    const uint32_t m = rings.Next(i);
    AddFace(mesh, {i, tip + i, m}, {i, i, m}, {lowerTex + i, i, lowerTex + i + 1}, 0);
    AddFace(mesh, {tip + i, tip + m, m}, {i, m, m}, {i, i + 1, lowerTex + i + 1}, 0);
  }
}

// One triangle, in vertex numbers and in the texture coordinate numbers of both layouts. The plain
// numbers follow AddTexGrid(mesh, 1, 1): 0 is top left, 1 top right, 2 bottom left, 3 bottom
// right.
struct CubeFace {
  Triangle vertices;
  Triangle plainTexCoords;
  Triangle crossTexCoords;
};

// Two faces for each side. Vertex 2k is the top of corner k, 2k + 1 its bottom.
constexpr CubeFace kCubeFaces[] = {
    {{0, 3, 1}, {0, 3, 2}, {0, 3, 1}},   {{0, 2, 3}, {0, 1, 3}, {0, 2, 3}},   //
    {{2, 5, 3}, {0, 3, 2}, {2, 5, 3}},   {{2, 4, 5}, {0, 1, 3}, {2, 4, 5}},   //
    {{4, 7, 5}, {0, 3, 2}, {4, 7, 5}},   {{4, 6, 7}, {0, 1, 3}, {4, 6, 7}},   //
    {{6, 1, 7}, {0, 3, 2}, {8, 1, 9}},   {{6, 0, 1}, {0, 1, 3}, {8, 0, 1}},   //
    {{0, 6, 4}, {2, 0, 1}, {0, 12, 10}}, {{0, 4, 2}, {2, 1, 3}, {0, 10, 2}},  //
    {{1, 5, 7}, {0, 3, 2}, {1, 11, 13}}, {{1, 3, 5}, {0, 1, 3}, {1, 3, 11}},
};

// Not quite thirds: stored textures are laid out for these.
constexpr float kCrossHigh = 0.667f, kCrossLow = 0.333f;
// The first eight match the cube's vertex numbers, a high and a low point for each corner, from u
// = 0.25 to 1. The side from corner 3 back to corner 0 takes 8 and 9 at u = 0 instead of 6 and 7
// at u = 1, which fills the strip's first quarter. The last four attach the top and the bottom to
// side 0.
constexpr Point2 kCrossTexCoords[] = {
    {0.25f, kCrossHigh}, {0.25f, kCrossLow}, {0.5f, kCrossHigh}, {0.5f, kCrossLow}, {0.75f, kCrossHigh},
    {0.75f, kCrossLow},  {1, kCrossHigh},    {1, kCrossLow},     {0, kCrossHigh},   {0, kCrossLow},
    {0.5f, 1},           {0.5f, 0},          {0.25f, 1},         {0.25f, 0},
};

}  // namespace

std::optional<Mesh> MakeSphereMesh(uint32_t resolution) {
  Mesh mesh;
  // The extra row counts the two caps: n bands of 2n faces and 2n cap faces make 2n(n + 1). The
  // largest resolution that fits is 1413, with 3,995,964 faces.
  if (resolution < 2 || !ReserveGrid(mesh, resolution, uint64_t{resolution} + 1)) return std::nullopt;
  const Rings rings{resolution, resolution};
  const PointArray directions = Directions(resolution, resolution);
  for (uint32_t row = 0; row <= resolution; ++row) {
    // At a pole the ring would shrink to a point and its faces to slivers without area. At 0.001
    // it keeps a radius of about 0.003, and the caps close the hole.
    const double t = row == 0 ? kInset : row == resolution ? kFarInset : Fraction(row, resolution);
    const auto y = static_cast<float>(std::cos(kPi * t));
    AddRing(mesh, directions, static_cast<float>(std::sin(kPi * t)), y);
    AddTexRow(mesh, resolution, 0.5f + 0.5f * y);
  }
  // The normals radiate from above the centre; the lighting of stored scenes relies on it.
  constexpr Point3 kNormalOrigin{0, 0.5f, 0};
  // This has to run before the poles are added, so that the normals follow the order of the ring
  // vertices; the poles get theirs, straight up and down, right after.
  for (const Point3& position : mesh.positions) mesh.normals.Add(UnitNormal(position - kNormalOrigin));

  const float northY = mesh.positions[0].y, southY = mesh.positions.Last().y;
  const uint32_t north = Add(mesh.positions, {0, northY, 0}), south = Add(mesh.positions, {0, southY, 0});
  mesh.normals.Append(std::array{kUp, kDown});
  const uint32_t southTex = AddTexCoord(mesh, 0, 0), northTex = AddTexCoord(mesh, 1, 1);

  for (uint32_t band = 0; band < resolution; ++band) AddRoundBand(mesh, rings, band, band);
  AddCap(mesh, rings, {0, north, true, north, northTex, northTex, 0});
  AddCap(mesh, rings, {resolution, south, false, south, southTex, southTex, 0});
  // AddRoundBand numbers normals by column, which suits a cylinder but not a sphere. Without the
  // indices, the normals stand one for each position in vertex order, poles included.
  mesh.normalIndices.RemoveAll();
  return mesh;
}

Mesh MakeCubeMesh(bool cubeMapping, bool onGround) {
  Mesh mesh;
  for (const Point3& corner : kSquareCorners) {
    mesh.positions.Add({corner.x, Top(onGround), corner.z});
    mesh.positions.Add({corner.x, Top(onGround) - 1, corner.z});
  }
  mesh.normals.Assign(kCubeNormals);
  if (cubeMapping) {
    for (const Point2& point : kCrossTexCoords) AddTexCoord(mesh, point.x, point.y);
  } else {
    AddTexGrid(mesh, 1, 1);
  }
  for (const CubeFace& face : kCubeFaces) {
    // Faces 0 and 1 give side 0, faces 10 and 11 give side 5. The count is read before AddFace
    // raises it.
    const uint32_t side = mesh.FaceCount() / 2;
    AddFace(mesh, face.vertices, Same(side), cubeMapping ? face.crossTexCoords : face.plainTexCoords,
            cubeMapping ? 0 : side);
  }
  return mesh;
}

std::optional<Mesh> MakeCylinderMesh(uint32_t resolution, uint32_t segments, float startDegrees, float endDegrees,
                                     bool mirrorU, bool onGround) {
  // This comes before 0 to 0 becomes a full turn, so that case gets one band too. Sectors depend
  // on it: AddSectorCuts takes the second ring for the bottom.
  if (startDegrees != 0 || endDegrees != kFullTurn) segments = 1;
  if (startDegrees == 0 && endDegrees == 0) endDegrees = kFullTurn;
  const bool isSector = startDegrees != 0 || endDegrees != kFullTurn;
  const float sweep = endDegrees - startDegrees;
  // A sector's two cuts have as many faces as one more column of cells.
  const uint64_t points = uint64_t{resolution} + isSector;
  if (segments == 0 || !std::isfinite(sweep)) return std::nullopt;
  Mesh mesh;
  if (!ReserveGrid(mesh, points, uint64_t{segments} + 1)) return std::nullopt;

  // The narrowing loses nothing once ReserveGrid has passed: with at least two rows, the points
  // are at most 1,000,000.
  const Rings rings{resolution, static_cast<uint32_t>(points)};
  const PointArray directions = Directions(rings.points, resolution, startDegrees, sweep);
  const float top = Top(onGround);
  for (uint32_t ring = 0; ring <= segments; ++ring) AddRing(mesh, directions, 1, top - Fraction(ring, segments));
  const uint32_t topCenter = Add(mesh.positions, {0, top, 0}), bottomCenter = Add(mesh.positions, {0, top - 1, 0});
  for (const Point3& direction : directions) mesh.normals.Add(UnitNormal(direction));
  AddTexGrid(mesh, resolution, segments, mirrorU);
  const uint32_t bottomCenterTex = AddTexCoord(mesh, 0, kInset), topCenterTex = AddTexCoord(mesh, 1, kFarInset);
  const uint32_t bottomRimTex = AddTexCoord(mesh, 0, 0), topRimTex = AddTexCoord(mesh, 1, 1);

  constexpr uint32_t kTopMaterial = 1, kBottomMaterial = 2;
  for (uint32_t band = 0; band < segments; ++band) AddRoundBand(mesh, rings, band, band);
  // A sector of resolution 0 still has one direction, from which the cuts would make faces where
  // the shape is to have none.
  if (isSector && resolution > 0) AddSectorCuts(mesh, directions, topCenter, bottomCenter);
  AddCap(mesh, rings, {0, topCenter, true, Add(mesh.normals, kUp), topRimTex, topCenterTex, kTopMaterial});
  AddCap(mesh, rings,
         {segments, bottomCenter, false, Add(mesh.normals, kDown), bottomRimTex, bottomCenterTex, kBottomMaterial});
  return mesh;
}

std::optional<Mesh> MakeBoxMesh(uint32_t resolution, bool onGround) {
  Mesh mesh;
  // Each band has 4 cells, and top and bottom add one each: resolution 3 makes 14 cells, or 28
  // faces.
  if (resolution == 0 || !ReserveGrid(mesh, uint64_t{resolution} * kSideCount + 2, 1)) return std::nullopt;
  for (uint32_t ring = 0; ring <= resolution; ++ring) {
    AddRing(mesh, kSquareCorners, 1, Top(onGround) - Fraction(ring, resolution));
  }
  mesh.normals.Assign(kCubeNormals);
  AddTexGrid(mesh, 1, resolution);

  for (uint32_t band = 0; band < resolution; ++band) AddSquareBand(mesh, band, 2 * band);
  const uint32_t lastRow = 2 * resolution;
  // The ring order 0, 1, 2, 3 faces down, as the bottom needs, so the top lists its corners the
  // other way round.
  AddFlatCell(mesh, {0, 3, 2, 1}, kTopSide, {lastRow, 0, 1, lastRow + 1}, kTopSide);
  AddFlatCell(mesh, SquareRing(resolution), kBottomSide, {0, 1, lastRow + 1, lastRow}, kBottomSide);
  return mesh;
}

std::optional<Mesh> MakePyramidMesh(uint32_t resolution, bool onGround) {
  Mesh mesh;
  if (resolution == 0 || !ReserveGrid(mesh, resolution, kSideCount)) return std::nullopt;
  // The apex stands in for ring 0, so vertex ring r lies on texture row r + 1. At resolution 4 the
  // first ring is 0.25 below the apex and has an edge of 0.25.
  for (uint32_t ring = 1; ring <= resolution; ++ring) {
    const float depth = Fraction(ring, resolution);
    AddRing(mesh, kSquareCorners, depth, Top(onGround) - depth);
  }
  const uint32_t apex = Add(mesh.positions, {0, Top(onGround), 0});
  // The normals lean at 45 degrees though the sides are steeper; the lighting of stored scenes relies on it.
  for (const Point3& side : std::span(kCubeNormals).first(kSideCount)) mesh.normals.Add((side + kUp) * kHalfRoot2);
  const uint32_t bottom = Add(mesh.normals, kDown);
  const uint32_t apexTex = AddTexCoord(mesh, 0.5f, 1);
  AddTexGrid(mesh, 1, resolution);
  // The apex took texture coordinate 0, so the rows of two start at 1, and row 1 at 3.
  const auto texRow = [](uint32_t row) { return 2 * row + 1; };

  for (uint32_t side = 0; side < kSideCount; ++side) {
    AddFace(mesh, {side, apex, (side + 1) % kSideCount}, Same(side), {texRow(1), apexTex, texRow(1) + 1}, side);
  }
  for (uint32_t band = 0; band + 1 < resolution; ++band) AddSquareBand(mesh, band, texRow(band + 1));
  AddFlatCell(mesh, SquareRing(resolution - 1), bottom,
              {texRow(0), texRow(0) + 1, texRow(resolution) + 1, texRow(resolution)}, bottom);
  return mesh;
}

std::optional<Mesh> MakeConeMesh(uint32_t resolution, uint32_t segments, bool onGround) {
  Mesh mesh;
  // The tip fan and the bottom cap together count as one more band: resolution 8 with 2 segments
  // makes 8 + 16 + 16 + 8 = 48 faces, which is 2 * 8 * 3.
  if (segments == 0 || !ReserveGrid(mesh, resolution, uint64_t{segments} + 1)) return std::nullopt;
  const Rings rings{resolution, resolution};
  const PointArray directions = Directions(resolution, resolution);
  const float top = Top(onGround);
  for (uint32_t ring = 1; ring <= segments; ++ring) {
    AddRing(mesh, directions, Fraction(ring, segments), top - Fraction(ring, segments));
  }
  const uint32_t tip = AddRing(mesh, directions, kInset, top - kInset);
  const uint32_t apex = Add(mesh.positions, {0, top, 0}), center = Add(mesh.positions, {0, top - 1, 0});
  for (const Point3& direction : directions) mesh.normals.Add((direction + kUp) * kHalfRoot2);
  AddTexGrid(mesh, resolution, segments);
  const uint32_t centerTex = AddTexCoord(mesh, 1, kFarInset), rimTex = AddTexCoord(mesh, 1, 1);

  constexpr uint32_t kBottomMaterial = 1;
  AddConeTip(mesh, rings, tip, apex);
  for (uint32_t band = 0; band + 1 < segments; ++band) AddRoundBand(mesh, rings, band, band + 1);
  AddCap(mesh, rings, {segments - 1, center, false, Add(mesh.normals, kDown), rimTex, centerTex, kBottomMaterial});
  return mesh;
}

std::optional<Mesh> MakePlaneMesh(uint32_t resolution, uint32_t segments) {
  Mesh mesh;
  if (!ReserveGrid(mesh, resolution, segments)) return std::nullopt;
  for (uint32_t row = 0; row <= segments; ++row) AddTexRow(mesh, resolution, Fraction(row, segments));
  // Positions are made from the texture coordinates one for one, so the numbers of a cell's
  // vertices are those of its texture coordinates as well.
  for (const Point3& uv : mesh.texCoords) mesh.positions.Add({uv.x - 0.5f, 0, uv.y - 0.5f});
  const uint32_t up = Add(mesh.normals, kUp);

  const uint32_t columns = resolution + 1;
  for (uint32_t row = 0; row < segments; ++row) {
    for (uint32_t v = row * columns; v < row * columns + resolution; ++v) {
      // At resolution 2, with 3 columns, the first cell is 0, 3, 4, 1. Going along +z before +x
      // makes its faces point up.
      const Quad cell{v, v + columns, v + columns + 1, v + 1};
      AddFlatCell(mesh, cell, up, cell, 0);
    }
  }
  return mesh;
}

}  // namespace dioramix
