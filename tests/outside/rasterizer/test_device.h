/*
 * Builds simple meshes and images in memory and wraps a raster device so that a test can draw them
 * and read the frame back. A mesh or image is made first, Bind hands an image to a texture stage,
 * and Draw loads a mesh and renders its triangles. Pixel, Pixels and the counters then read the
 * device's own surface. Positions can be given in pixels, because Behind undoes the projection
 * that Resize sets up.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "component/component_object.h"
#include "foundation/numeric.h"
#include "outside/rasterizer/rasterizer.h"
#include "scene/raster_device.h"

namespace dioramix::testing {

struct TestMesh {
  std::vector<Point3> positions;
  std::vector<uint32_t> indices;
  std::vector<Point3> normals;
  std::vector<Point3> texCoords;

  /// A sheet of `columns` x `rows` cells whose corner (u, v), each from 0 to 1, lies at `at(u, v)`. Its front is the
  /// side from which u runs to the right and v down.
  template <class Surface>
  static TestMesh Sheet(uint32_t columns, uint32_t rows, Surface at) {
    TestMesh mesh;
    for (uint32_t row = 0; row <= rows; ++row) {
      for (uint32_t column = 0; column <= columns; ++column) {
        const float u = static_cast<float>(column) / static_cast<float>(columns);
        const float v = static_cast<float>(row) / static_cast<float>(rows);
        mesh.positions.push_back(at(u, v));
        mesh.texCoords.push_back({u, v, 0});
        // The last row and column only close the cells before them. A sheet of 1 x 1 has the
        // vertices 0 to 3 and the triangles 0, 1, 2 and 1, 3, 2, so its diagonal joins 1 and 2.
        if (row == rows || column == columns) continue;
        const uint32_t above = row * (columns + 1) + column;
        const uint32_t below = above + columns + 1;
        mesh.indices.insert(mesh.indices.end(), {above, above + 1, below, above + 1, below + 1, below});
      }
    }
    return mesh;
  }

  /// Of radius 1, around the origin.
  static TestMesh Sphere(uint32_t rings) {
    TestMesh mesh = Sheet(2 * rings, rings, [](float u, float v) {
      // The last column takes the angle 0 instead of 2 pi, whose sine is not exactly zero as a
      // float. The seam's two edges then coincide and leave no gap.
      const float around = u < 1 ? 2 * kPiF * u : 0;
      return Point3{-std::sin(kPiF * v) * std::sin(around), std::cos(kPiF * v), std::sin(kPiF * v) * std::cos(around)};
    });
    // Holds because the radius is 1 and the centre is the origin: each position is its own outward
    // unit normal.
    mesh.normals = mesh.positions;
    return mesh;
  }
};

template <class Pixel = uint32_t>
struct TestImage {
  int32_t width;
  std::vector<Pixel> pixels;

  SurfaceDesc Surface() {
    SurfaceDesc surface;
    // Rows are packed without padding, and the height follows from the pixel count: four 32-bit
    // pixels at width 2 make a pitch of 8 bytes and 2 rows. The surface points into the vector, so
    // it must not outlive it or see it reallocate.
    surface.Init(pixels.data(), width * sizeof(Pixel), width, static_cast<int32_t>(pixels.size()) / width,
                 8 * sizeof(Pixel));
    return surface;
  }
};

inline Matrix34 Placed(Point3 scale, Point3 position) {
  return {{scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}, position};
}

/// A black frame under the usual projection, drawing flat white.
class RasterizerTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSize = 64;
  static constexpr uint32_t kWhite = 0xFFFFFF;

  RasterizerTest() {
    Resize(kSize, kSize);
    device.SetRenderMode(RenderMode::Flat);
  }

  void Resize(int32_t width, int32_t height) {
    device.Create(width, height, 32);
    const Point2 size = {static_cast<float>(width), static_cast<float>(height)};
    // Both axes use the width, which keeps pixels square, and y is negated since it points up in
    // view space but down in the frame. At size 64, (0.25, 0.25, 1) lands on (48, 16).
    device.SetProjectionScale({size.x, -size.x, 1});
    device.SetProjectionOffset({size.x / 2, size.y / 2, 0});
  }

  // Resets depth as well as colour: tests draw a far surface after clearing away a nearer one.
  void Clear() {
    device.SetBackImage(nullptr);
    device.SetForeImage(nullptr);
  }

  /// The view-space point at distance `z` that lands on a pixel position of the `kSize` frame.
  static Point3 Behind(float x, float y, float z = 1) { return {(x / kSize - 0.5f) * z, (0.5f - y / kSize) * z, z}; }

  /// A front face over those pixel positions.
  static TestMesh Quad(FloatRect rect = {0, 0, kSize, kSize}, float z = 1) {
    return TestMesh::Sheet(
        1, 1, [&](float u, float v) { return Behind(rect.left + u * rect.Width(), rect.top + v * rect.Height(), z); });
  }

  // Sets all three arrays, even when empty, so that nothing of an earlier mesh stays in use. Call
  // it alone before drawing edges.
  void Load(const TestMesh& mesh, const Matrix34& matrix = Matrix34::Identity()) {
    device.SetVertexPositions(mesh.positions);
    device.SetVertexNormals(mesh.normals);
    device.SetVertexTexCoords(mesh.texCoords);
    device.SetObjectTransform(matrix, {1, 1, 1}, {}, true);
  }

  void Draw(const TestMesh& mesh, const Matrix34& matrix = Matrix34::Identity()) {
    Load(mesh, matrix);
    device.DrawTriangles(mesh.indices, {}, {});
  }

  template <class Pixel>
  void Bind(TextureStage stage, TestImage<Pixel>& image, Flags<TextureHint> hints = TextureHint::Changed) {
    const SurfaceDesc surface = image.Surface();
    device.SetTexture(&surface, hints, stage);
  }

  uint32_t Pixel(int32_t x, int32_t y) { return device.GetSurfaceDesc()->Row<uint32_t>(y)[x]; }

  std::vector<uint32_t> Pixels() {
    // Reads the frame as one block, which requires 32-bit rows that follow each other without
    // padding.
    const uint32_t* first = device.GetSurfaceDesc()->Row<uint32_t>(0);
    return {first, first + device.GetWidth() * device.GetHeight()};
  }

  int Count(uint32_t color) {
    const std::vector<uint32_t> pixels = Pixels();
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), color));
  }

  // Anything drawn in pure black is not counted, which lets tests use black surfaces as invisible
  // occluders.
  int CountDrawn() { return device.GetWidth() * device.GetHeight() - Count(0); }

  // Must stay declared before `device`, which is initialised from it and refers to an object it
  // provides.
  ComPtr<IRasterizer3d> rasterizer = Query<IRasterizer3d>(RunCreator(CreateRasterizer3d));
  IRasterDevice& device = *rasterizer->GetDevice();
};

}  // namespace dioramix::testing
