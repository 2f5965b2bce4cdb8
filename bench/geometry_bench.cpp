// The edge table and the normals must take time linear in the mesh: each case runs on a hundred thousand triangles and
// on a million.

#include <utility>

#include "comparison.h"
#include "outside/normals/smooth_normals.h"
#include "scene/normal_generator.h"
#include "scene/objects/mesh_normals.h"
#include "scene/objects/primitives.h"

namespace dioramix::bench {
namespace {

constexpr int kRounds = 7;

using Builder = void (*)(KLRGeometry3d&, bool large);
using Operation = void (*)(KLRGeometry3d&);

void Sphere(KLRGeometry3d& geometry, bool large) { BuildSphere(geometry, large ? 707 : 223); }

// Half of its faces lie in two fans, and its rims are creased.
void Drum(KLRGeometry3d& geometry, bool large) {
  BuildCylinder(geometry, large ? 250'000 : 25'000, 1, 0, 360, false, true);
}

// Open at its rim.
void Sheet(KLRGeometry3d& geometry, bool large) { BuildPlane(geometry, large ? 707 : 223, large ? 707 : 224); }

void DropEdgeTable(KLRGeometry3d& geometry) {
  Mesh mesh = std::move(geometry.GetMesh());
  geometry.Clear();
  geometry.GetMesh() = std::move(mesh);
}

void ComputeNormals(KLRGeometry3d& geometry) {
  geometry.GetFaceNormals().Clear();
  geometry.ComputeVertexNormals();
}

void GenerateAndSplitNormals(KLRGeometry3d& geometry) {
  const auto generator = Query<INormalGenerator>(RunCreator(CreateNormalGenerator));
  Mesh& mesh = geometry.GetMesh();
  NormalGenRequest request;
  request.positions = mesh.positions;
  request.faceIndices = mesh.positionIndices;
  request.creaseDegrees = 60;
  generator->Generate(request);
  mesh.normals.Assign(request.outNormals);
  mesh.normalIndices.Assign(request.outNormalIndices);
  geometry.ComputeFaceNormals(true);
  SplitNormalsAtCreases(mesh, *geometry.GetEdgeTable(), geometry.GetCreaseCos());
}

void Grow(benchmark::State& state, std::string_view name, Builder build, Operation operate) {
  KLRGeometry3d small, large;
  build(small, false);
  build(large, true);
  MeasureGrowth(
      state, name, [&] { operate(small); }, [&] { operate(large); });
}

// The first build, as when a scene is loaded. The allocator recycles the small table's memory but fetches the large
// one's from the system each time, so this also shows what page faults cost where there are no huge pages.
void GrowEdges(benchmark::State& state, std::string_view name, Builder build) {
  KLRGeometry3d small, large;
  build(small, false);
  build(large, true);
  const auto startAfresh = [&] {
    DropEdgeTable(small);
    DropEdgeTable(large);
  };
  MeasureGrowth(
      state, name, [&] { small.BuildEdgeTable(); }, [&] { large.BuildEdgeTable(); }, startAfresh);
}

void Edges(benchmark::State& state) { GrowEdges(state, "edges", Sphere); }
void FanEdges(benchmark::State& state) { GrowEdges(state, "edges-fan", Drum); }
void OpenEdges(benchmark::State& state) { GrowEdges(state, "edges-open", Sheet); }
void VertexNormals(benchmark::State& state) { Grow(state, "normals-vertex", Sphere, ComputeNormals); }
void SmoothNormals(benchmark::State& state) { Grow(state, "normals-smooth", Sphere, GenerateAndSplitNormals); }
void CreasedNormals(benchmark::State& state) { Grow(state, "normals-creased", Drum, GenerateAndSplitNormals); }

DIORAMIX_BENCHMARK(Edges, "edges", kRounds);
DIORAMIX_BENCHMARK(FanEdges, "edges-fan", kRounds);
DIORAMIX_BENCHMARK(OpenEdges, "edges-open", kRounds);
DIORAMIX_BENCHMARK(VertexNormals, "normals-vertex", kRounds);
DIORAMIX_BENCHMARK(SmoothNormals, "normals-smooth", kRounds);
DIORAMIX_BENCHMARK(CreasedNormals, "normals-creased", kRounds);

}  // namespace
}  // namespace dioramix::bench
