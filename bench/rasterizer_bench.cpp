// The rasterizer beside OSMesa, both drawing the same spheres lit by a bilinear sphere map.

#define GL_GLEXT_PROTOTYPES
#include <GL/osmesa.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

#include "comparison.h"
#include "foundation/numeric.h"
#include "outside/rasterizer/software_device.h"
#include "scene/raster_device.h"

namespace dioramix::bench {
namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr float kDistance = 4;
constexpr Point3 kColor = {0.9f, 0.6f, 0.3f};

/// Copies of one unit sphere, whose positions are its normals too.
struct Spheres {
  // Serves as both positions and normals, which holds only for a unit sphere around the origin.
  // Radius and center are applied while drawing.
  std::vector<Point3> points;
  std::vector<uint32_t> indices;
  float radius = 1;
  std::vector<Point3> centers = {{0, 0, kDistance}};
};

/// With 2 x rings x segments triangles.
Spheres MakeSphere(uint32_t rings, uint32_t segments, float radius) {
  Spheres sphere = {.radius = radius};
  // Both loops run one step past the count, so the seam column is stored twice: 10 rings and 25
  // segments give 11 x 26 = 286 points.
  for (uint32_t ring = 0; ring <= rings; ++ring) {
    for (uint32_t segment = 0; segment <= segments; ++segment) {
      const float down = kPiF * static_cast<float>(ring) / static_cast<float>(rings);
      // The remainder turns the last column's angle back to exactly 0, so both sides of the seam
      // coincide without a rounding gap.
      const float around = 2 * kPiF * static_cast<float>(segment % segments) / static_cast<float>(segments);
      sphere.points.push_back({std::sin(down) * std::cos(around), std::cos(down), std::sin(down) * std::sin(around)});
      if (ring == rings || segment == segments) continue;
      // With 25 segments, ring 1 and segment 0 give above 26 and below 52, hence triangles 26, 27,
      // 52 and 27, 53, 52.
      const uint32_t above = ring * (segments + 1) + segment;
      const uint32_t below = above + segments + 1;
      sphere.indices.insert(sphere.indices.end(), {above, above + 1, below, above + 1, below + 1, below});
    }
  }
  return sphere;
}

Spheres MakeCrowd() {
  constexpr int kColumns = 50;
  constexpr int kRows = 40;
  // 500 triangles per sphere times 2,000 spheres makes a million, as many as the single sphere in
  // `Dense`.
  Spheres crowd = MakeSphere(10, 25, 0.0265f);
  crowd.centers.clear();
  for (int i = 0; i < kColumns * kRows; ++i) {
    const Point2 cell = {static_cast<float>(i % kColumns), static_cast<float>(i / kColumns)};
    // Subtracting 24.5 and 19.5 centers the grid. At distance 4 a unit spans 320 pixels, so the
    // cells are about 25 x 17.6 pixels and a sphere is about 17 across: neighbors don't overlap.
    crowd.centers.push_back({(cell.x - 24.5f) * 0.078f, (cell.y - 19.5f) * 0.055f, kDistance});
  }
  return crowd;
}

class OurRenderer {
 public:
  OurRenderer() {
    device_.Create(kWidth, kHeight, 32);
    // The negative y scale turns upward coordinates into rows that count downward. `SetUpCamera`
    // has to describe the same view for the peer.
    device_.SetProjectionScale({kWidth, -kWidth, 1});
    device_.SetProjectionOffset({kWidth / 2, kHeight / 2, 0});
    device_.SetRenderMode(RenderMode::Light);
    device_.SetState(RasterState::Effects, 1);
    device_.SetColor(kColor);
  }

  const SurfaceDesc& LightMap() { return *device_.GetDefaultLightTexture(); }
  const SurfaceDesc& Frame() { return *device_.GetSurfaceDesc(); }

  void Draw(const Spheres& spheres) {
    device_.BeginScene();
    device_.SetBackImage(nullptr);
    device_.SetForeImage(nullptr);
    for (const Point3& center : spheres.centers) {
      Matrix34 matrix(spheres.radius);
      matrix.Translate(center);
      device_.SetVertexPositions(spheres.points);
      device_.SetVertexNormals(spheres.points);
      device_.SetObjectTransform(matrix, {1, 1, 1}, {}, true);
      device_.DrawTriangles(spheres.indices, {}, {});
    }
    device_.EndScene();
  }

 private:
  raster::SoftwareDevice device_{1};  // On one thread, as the peer draws.
};

class PeerRenderer {
 public:
  PeerRenderer(const Spheres& spheres, const SurfaceDesc& lightMap) {
    // OSMesa draws straight into `pixels_`. The GL calls below need a current context, so a
    // failure ends the setup here.
    ready_ = context_ && OSMesaMakeCurrent(context_.get(), pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
    if (!ready_) return;
    // Puts the top row first in memory, in the row order that the pixel comparison expects.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    SetUpCamera();
    SetUpSphereMap(lightMap);
    Upload(spheres);
  }

  bool IsReady() const { return ready_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  void Draw(const Spheres& spheres) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Point3& center : spheres.centers) {
      glLoadIdentity();
      glTranslatef(center.x, center.y, -center.z);
      // OpenGL looks along negative z, so z is negated here and in the translation. This mirrors
      // the triangles, which is why `SetUpCamera` declares clockwise ones to be front faces.
      glScalef(spheres.radius, spheres.radius, -spheres.radius);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(spheres.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    // Waits until the drawing is done, so its cost falls within the measured time.
    glFinish();
  }

 private:
  static void SetUpCamera() {
    constexpr double kNear = 0.1;
    constexpr double kRight = kNear / 2;
    // Half the width over the near distance is 0.5, so a unit at distance 4 spans 320 pixels, as
    // in `OurRenderer`.
    constexpr double kTop = kRight * kHeight / kWidth;
    glMatrixMode(GL_PROJECTION);
    glFrustum(-kRight, kRight, -kTop, kTop, kNear, 100);
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
  }

  static void SetUpSphereMap(const SurfaceDesc& map) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, map.width, map.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, map.bits);
    // The default filter expects mipmaps; with only level 0 loaded, the texture would be
    // incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    // `GL_NORMALIZE` is needed because the model scale changes the length of the normals from
    // which the sphere map coordinates are computed.
    for (const GLenum feature : {GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_NORMALIZE}) glEnable(feature);
    glColor3f(kColor.x, kColor.y, kColor.z);
  }

  static void Upload(const Spheres& spheres) {
    const auto upload = [](GLenum target, const auto& items) {
      GLuint buffer = 0;
      glGenBuffers(1, &buffer);
      glBindBuffer(target, buffer);
      glBufferData(target, static_cast<GLsizeiptr>(items.size() * sizeof items[0]), items.data(), GL_STATIC_DRAW);
    };
    upload(GL_ARRAY_BUFFER, spheres.points);
    upload(GL_ELEMENT_ARRAY_BUFFER, spheres.indices);
    // With a buffer bound, the null pointers mean offset 0 in it. Both arrays read the one buffer
    // of points, so the upload must come first.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
  }

  // Declared before the context, so that the memory it draws into outlives it.
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(size_t{kWidth} * kHeight);
  std::unique_ptr<osmesa_context, decltype(&OSMesaDestroyContext)> context_{
      OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr), OSMesaDestroyContext};
  bool ready_ = false;
};

/// The two light differently, but a comparison means nothing unless they cover the same pixels.
bool CoverTheSame(const SurfaceDesc& ours, const std::vector<uint32_t>& theirs) {
  size_t covered = 0;
  size_t differing = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    // A pixel counts as drawn if it is not zero, so both backgrounds must be zero. The running
    // index also needs rows without padding.
    const bool drawn = ours.Row<uint32_t>(0)[i] != 0;
    covered += drawn;
    differing += drawn != (theirs[i] != 0);
  }
  // With 500,000 pixels covered, at most 4,999 may differ. An empty picture fails too, since 0 is
  // not less than 0.
  return differing < covered / 100;
}

void Compare(benchmark::State& state, std::string_view name, const Spheres& spheres) {
  // The peer allocates for each draw. Giving that memory back to the system every time would slow it several times.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);

  OurRenderer ours;
  PeerRenderer peer(spheres, ours.LightMap());
  if (!peer.IsReady()) return state.SkipWithError("OSMesa gives no context");
  // One untimed picture from each is needed before the check can compare them.
  ours.Draw(spheres);
  peer.Draw(spheres);
  if (!CoverTheSame(ours.Frame(), peer.Pixels())) return state.SkipWithError("the two pictures differ");
  CompareWithPeer(
      state, name, [&] { ours.Draw(spheres); }, [&] { peer.Draw(spheres); });
}

void Dense(benchmark::State& state) { Compare(state, "dense", MakeSphere(500, 1000, 1)); }
void Crowd(benchmark::State& state) { Compare(state, "crowd", MakeCrowd()); }
// At distance 4 the outline has a radius of about 843 pixels, more than the 734 from center to
// corner. 1,024 triangles thus fill the frame, and the cost lies mainly in pixels.
void Fill(benchmark::State& state) { Compare(state, "fill", MakeSphere(16, 32, 2.2f)); }

void DrawAllocations(benchmark::State& state) {
  OurRenderer ours;
  const Spheres crowd = MakeCrowd();
  CountAllocations(state, "draw", [&] { ours.Draw(crowd); });
}

DIORAMIX_BENCHMARK(Dense, "dense", 10);
DIORAMIX_BENCHMARK(Crowd, "crowd", 15);
DIORAMIX_BENCHMARK(Fill, "fill", 60);
DIORAMIX_BENCHMARK(DrawAllocations, "draw-allocations", 2);

}  // namespace
}  // namespace dioramix::bench
