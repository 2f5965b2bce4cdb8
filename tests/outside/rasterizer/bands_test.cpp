#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "foundation/cpu.h"
#include "foundation/memory.h"
#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/rest_schedule.h"
#include "outside/rasterizer/software_device.h"
#include "outside/rasterizer/streaming_stores.h"
#include "test_device.h"

namespace dioramix::testing {
namespace {

struct Drawn {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> faceFlags;

  friend bool operator==(const Drawn&, const Drawn&) = default;
};

/// Every side of every triangle, as pairs of ends.
std::vector<uint32_t> Sides(const TestMesh& mesh) {
  std::vector<uint32_t> ends;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
      ends.insert(ends.end(), {mesh.indices[i + from], mesh.indices[i + to]});
    }
  }
  return ends;
}

/// How the device shares its work out: on so many threads, or in so many bands for every draw.
using Sharing = std::variant<size_t, raster::SoftwareDevice::EveryDrawInBands>;

std::string Describe(const Sharing& sharing) {
  if (const auto* forced = std::get_if<raster::SoftwareDevice::EveryDrawInBands>(&sharing)) {
    return std::to_string(forced->workers) + " workers for every draw";
  }
  return std::to_string(std::get<size_t>(sharing)) + " threads";
}

std::unique_ptr<raster::SoftwareDevice> MakeDevice(const Sharing& sharing) {
  return std::visit([](auto asked) { return std::make_unique<raster::SoftwareDevice>(asked); }, sharing);
}

/// Lit spheres, one of them cut by the near plane, their smooth edges sent as a scene sends them or all in one draw,
/// more lines than the bands keep at once, a crowd of small spheres, a floor whose near cells need clipping, long lines
/// that cross many strips at every slope, lines over the picture as labels draw them, and a veil over all.
Drawn DrawScene(const Sharing& sharing) {
  const auto owned = MakeDevice(sharing);
  raster::SoftwareDevice& device = *owned;
  // Rows that no strip height divides, and a clip that starts within a strip.
  constexpr int32_t kWidth = 203, kHeight = 157;
  device.Create(kWidth, kHeight, 32);
  device.SetProjectionScale({kWidth, -kWidth, 1});
  device.SetProjectionOffset({kWidth / 2.0f, kHeight / 2.0f, 0});
  device.SetClipRect({3, 5, kWidth - 2, kHeight - 1});
  device.SetRenderMode(RenderMode::Gouraud);
  device.SetAntiAlias(true);
  device.SetBackImage(nullptr);
  device.SetForeImage(nullptr);

  Drawn drawn;
  const TestMesh sphere = TestMesh::Sphere(24);
  const std::vector<uint32_t> sides = Sides(sphere);
  // The normals in the other order, so that their indices are a list of their own.
  const std::vector<Point3> normals(sphere.normals.rbegin(), sphere.normals.rend());
  const auto normalIndices = [&](const std::vector<uint32_t>& indices) {
    std::vector<uint32_t> turned;
    turned.reserve(indices.size());
    for (const uint32_t index : indices) turned.push_back(static_cast<uint32_t>(normals.size()) - 1 - index);
    return turned;
  };
  const std::vector<uint32_t> faceNormals = normalIndices(sphere.indices), sideNormals = normalIndices(sides);
  device.SetVertexPositions(sphere.positions);
  device.SetVertexNormals(normals);
  device.SetVertexTexCoords(sphere.texCoords);
  const std::pair<Matrix34, size_t> placings[] = {{Placed({0.3f, 0.3f, 0.3f}, {0.1f, 0.05f, 1.5f}), 32},
                                                  {Placed({1, 1, 1}, {0.4f, -0.3f, 0.6f}), 32},
                                                  {Placed({0.2f, 0.2f, 0.2f}, {-0.3f, 0.2f, 1.2f}), sides.size()}};
  for (const auto& [placed, linesPerDraw] : placings) {
    device.SetObjectTransform(placed, {1, 1, 1}, {}, true);
    device.SetColor({0.9f, 0.5f, 0.2f});
    device.DrawTriangles(sphere.indices, faceNormals, {});
    const FaceFlags flags = device.GetFaceFlags();
    drawn.faceFlags.insert(drawn.faceFlags.end(), flags.bits.begin(), flags.bits.end());

    device.SetColor({0.1f, 0.2f, 0.9f});
    device.SetFillMode(false);
    for (size_t first = 0; first < sides.size(); first += linesPerDraw) {
      const size_t count = std::min(linesPerDraw, sides.size() - first);
      device.DrawEdges({sides.data() + first, count}, {sideNormals.data() + first, count}, {});
    }
    device.SetFillMode(true);
  }

  // A crowd of small spheres, too small for a fill of their own, many more than the bands keep at once: lit, some
  // without normals of their own, most with their edges, and some of many more triangles than culling takes at once,
  // of which few cover a pixel centre.
  const TestMesh small = TestMesh::Sphere(3);
  const TestMesh fine = TestMesh::Sphere(24);
  const std::vector<uint32_t> smallSides = Sides(small);
  device.SetRenderMode(RenderMode::Gouraud);
  for (int row = 0; row < 36; ++row) {
    for (int column = 0; column < 48; ++column) {
      const float z = 1.5f + 0.4f * static_cast<float>((row + column) % 3);
      const Point3 at = {z * (-0.55f + 1.1f * static_cast<float>(column) / 47), z * (-0.4f + 0.8f * row / 35.0f), z};
      const TestMesh& mesh = column % 7 == 3 ? fine : small;
      device.SetVertexPositions(mesh.positions);
      device.SetVertexNormals(column % 5 == 0 ? std::span<const Point3>{} : mesh.normals);
      device.SetObjectTransform(Placed({0.02f * z, 0.02f * z, 0.02f * z}, at), {1, 1, 1}, {}, true);
      device.SetColor({0.2f + 0.015f * static_cast<float>(column), 0.6f, 0.9f - 0.02f * static_cast<float>(row)});
      device.DrawTriangles(mesh.indices, {}, {});
      if (row % 7 == 0) {
        const FaceFlags flags = device.GetFaceFlags();
        drawn.faceFlags.insert(drawn.faceFlags.end(), flags.bits.begin(), flags.bits.end());
      }
      if (column % 3 == 0 || &mesh == &fine) continue;
      device.SetColor({0.1f, 0.1f, 0.1f});
      device.DrawEdges(smallSides, {}, {});
    }
  }

  // A floor in chunks of survivors of which some need clipping and some do not: its near cells cross the near plane
  // and reach the bottom rows.
  const TestMesh floor = TestMesh::Sheet(600, 2, [](float u, float v) {
    return Point3{4 * u - 2, -0.4f, 3.5f - 4 * v};
  });
  device.SetVertexPositions(floor.positions);
  device.SetVertexNormals({});
  device.SetObjectTransform(Matrix34::Identity(), {1, 1, 1}, {}, true);
  device.SetRenderMode(RenderMode::Flat);
  device.SetColor({0.3f, 0.8f, 0.4f});
  device.DrawTriangles(floor.indices, {}, {});
  const FaceFlags floorFlags = device.GetFaceFlags();
  drawn.faceFlags.insert(drawn.faceFlags.end(), floorFlags.bits.begin(), floorFlags.bits.end());

  // A fan about a point near the middle, steep and flat, whose ends lie both inside the view and beyond it.
  std::vector<Point3> spokes = {{0.05f, 0.02f, 1}};
  std::vector<uint32_t> fan;
  for (uint32_t i = 1; i <= 24; ++i) {
    const float angle = 0.27f * static_cast<float>(i);
    const float reach = i % 3 == 0 ? 2.0f : 0.6f;
    spokes.push_back({0.05f + reach * std::cos(angle), 0.02f + reach * std::sin(angle), 1});
    fan.insert(fan.end(), {0, i});
  }
  device.SetVertexPositions(spokes);
  device.SetVertexNormals({});
  device.SetObjectTransform(Matrix34::Identity(), {1, 1, 1}, {}, true);
  device.SetRenderMode(RenderMode::Flat);
  device.SetColor({0.9f, 0.9f, 0.1f});
  device.DrawEdges(fan, {}, {});
  // The same lines in the same look, but held behind those just drawn: a draw that must not join the one before.
  device.SetEdgeBias(-60);
  device.DrawEdges(fan, {}, {});
  device.SetEdgeBias(1);

  for (int i = 0; i < 8; ++i) {
    const auto step = static_cast<float>(i);
    device.DrawLine2D(-20 + 9 * step, 150 - 19 * step, 230 - 31 * step, 2 + 21 * step, 0xFF30C0u - 0x1F00u * i,
                      64 + 24 * step);
  }

  const TestMesh veil = TestMesh::Sheet(1, 1, [](float u, float v) { return Point3{2 * u - 1, 1 - 2 * v, 0.5f}; });
  device.SetVertexPositions(veil.positions);
  device.SetVertexNormals({});
  device.SetObjectTransform(Matrix34::Identity(), {1, 1, 1}, {}, true);
  device.SetRenderMode(RenderMode::Flat);
  device.SetOpacity(0.5f);
  device.SetZBuffer(false);
  device.DrawTriangles(veil.indices, {}, {});

  const SurfaceDesc& frame = *device.GetSurfaceDesc();
  for (int32_t y = 0; y < frame.height; ++y) {
    drawn.pixels.insert(drawn.pixels.end(), frame.Row<uint32_t>(y), frame.Row<uint32_t>(y) + frame.width);
  }
  return drawn;
}

TEST(Bands, DrawEveryPixelAsOneThreadDoes) {
  using Forced = raster::SoftwareDevice::EveryDrawInBands;
  const Drawn alone = DrawScene(size_t{1});
  EXPECT_GT(std::set<uint32_t>(alone.pixels.begin(), alone.pixels.end()).size(), 100u) << "too plain to tell";
  for (const Sharing& sharing : std::initializer_list<Sharing>{Forced{1}, Forced{2}, Forced{4}, Forced{8}, size_t{2},
                                                               size_t{3}, raster::SoftwareDevice::kFitToProcessors}) {
    EXPECT_TRUE(DrawScene(sharing) == alone) << Describe(sharing);
  }
}

// Tasks that wake the workers, tasks held until enough have come, and tasks too small to share even when the caller
// waits for them, which it then does in every band at once when it can; tasks that wake every band's worker, one
// band's or none.
TEST(Bands, EachBandDoesEveryTaskOnceAndInOrder) {
  constexpr size_t kBands = 4, kTasks = 200;
  raster::BandWorkers workers(kBands, true);
  ASSERT_EQ(workers.Count(), kBands);
  std::vector<size_t> done[kBands];
  std::vector<std::function<void(size_t, const raster::RowStrips&)>> tasks;
  for (size_t task = 0; task < kTasks; ++task) {
    tasks.emplace_back([&, task](size_t band, const raster::RowStrips& strips) {
      if (strips.Step() == 1) {
        for (std::vector<size_t>& each : done) each.push_back(task);
      } else {
        EXPECT_EQ(strips.first, static_cast<int32_t>(band));
        done[band].push_back(task);
      }
    });
  }
  for (size_t task = 0; task < kTasks; ++task) {
    constexpr int64_t kWaking = raster::BandWorkers::kWorkWorthWaking;
    using BandSet = raster::BandWorkers::BandSet;
    const BandSet wakes[] = {raster::BandWorkers::kEveryBand, BandSet{1} << task % kBands, 0};
    workers.Queue(tasks[task], task >= kTasks / 2 ? 1 : task % 7 == 0 ? kWaking : kWaking / 5, wakes[task % 3]);
    if (task % 50 == 49) workers.Wait();
  }
  workers.Wait();
  std::vector<size_t> all(kTasks);
  std::iota(all.begin(), all.end(), 0);
  for (const std::vector<size_t>& each : done) EXPECT_EQ(each, all);
}

TEST(Bands, NameTheBandsOfSomeStrips) {
  const raster::BandWorkers four(4), one(0);
  const struct {
    raster::StripRange strips;
    raster::BandWorkers::BandSet bands;
  } cases[] = {{{0, 0}, 0b0001},
               {{1, 2}, 0b0110},
               {{3, 4}, 0b1001},
               {{6, 8}, 0b1101},
               {{-1, -1}, 0b1000},
               {{5, 5}, 0b0010},
               {{2, 5}, raster::BandWorkers::kEveryBand},
               {{3, 2}, 0}};
  for (const auto& [strips, bands] : cases) {
    EXPECT_EQ(four.BandsOf(strips), bands) << strips.first << " to " << strips.last;
  }
  EXPECT_EQ(one.BandsOf({7, 7}), raster::BandWorkers::kEveryBand);
}

// However many workers there are, tasks too small to wake them for are done by the caller, in one call for all rows,
// even while the workers are still awake from a task that was worth it.
TEST(Bands, LeaveWorkTooSmallToShareToTheCaller) {
  for (const size_t workers : {1, 2, 4}) {
    raster::BandWorkers bands(workers, true);
    ASSERT_TRUE(bands.HasWorkers());
    bands.Run([](size_t, const raster::RowStrips&) {});
    std::vector<std::thread::id> doers;
    const auto task = [&](size_t, const raster::RowStrips& strips) {
      EXPECT_EQ(strips.Step(), 1);
      doers.push_back(std::this_thread::get_id());
    };
    constexpr size_t kTasks = 3 * raster::BandWorkers::kQueueLength;
    for (size_t i = 0; i < kTasks; ++i) bands.Queue(task, raster::BandWorkers::kWorkWorthSharing / kTasks);
    bands.Wait();
    EXPECT_EQ(doers, std::vector<std::thread::id>(kTasks, std::this_thread::get_id())) << workers << " workers";
  }
}

// A small task is the caller's to do at once, after those held before it, as soon as the held tasks with it come to
// less than holding each of them is worth: the rest of the queue could then not bring them to work worth waking for.
TEST(Bands, TakeSmallWorkAtOnceWhenTheHeldCannotAddUp) {
  constexpr int64_t kHolding = raster::BandWorkers::kWorkWorthHolding;
  raster::BandWorkers bands(2, true);
  ASSERT_TRUE(bands.HasWorkers());
  std::vector<std::thread::id> doers;
  const auto task = [&](size_t, const raster::RowStrips& strips) {
    EXPECT_EQ(strips.Step(), 1);
    doers.push_back(std::this_thread::get_id());
  };
  EXPECT_TRUE(bands.TakeAtOnce(kHolding - 1)) << "with nothing in hand";
  EXPECT_FALSE(bands.TakeAtOnce(kHolding));

  const raster::BandWorkers::Ticket first = bands.Queue(task, 2 * kHolding + kHolding / 2);
  EXPECT_FALSE(bands.TakeAtOnce(0)) << "two tasks would still hold enough";
  const raster::BandWorkers::Ticket second = bands.Queue(task, 0);
  EXPECT_TRUE(doers.empty()) << "held tasks are nobody's yet";
  EXPECT_FALSE(bands.TakeAtOnce(kHolding / 2 + 1));
  EXPECT_TRUE(bands.TakeAtOnce(kHolding / 2 - 1)) << "three tasks would not";
  EXPECT_TRUE(bands.IsDone(first) && bands.IsDone(second));
  EXPECT_EQ(doers, std::vector<std::thread::id>(2, std::this_thread::get_id()));
  EXPECT_TRUE(bands.TakeAtOnce(kHolding - 1)) << "with the held tasks done";
}

// While the bands rest, each task is done once it is queued, after those that the workers were woken for, even
// while a band still has some of these: none is left for a later wait, nor to a worker that nobody woke.
TEST(Bands, DoEachTaskAtOnceWhileResting) {
  raster::BandWorkers bands(2, true);
  ASSERT_TRUE(bands.HasWorkers());
  std::vector<int> done[2];
  const auto recorder = [&](int task) {
    return [&done, task](size_t band, const raster::RowStrips& strips) {
      if (strips.Step() > 1) return done[band].push_back(task);
      for (std::vector<int>& each : done) each.push_back(task);
    };
  };
  const auto first = recorder(1), second = recorder(2);
  // Shared with the workers, but none of them is woken for it.
  bands.Queue(first, raster::BandWorkers::kWorkWorthWaking, 0);
  bands.RestAsIfKept();
  EXPECT_TRUE(bands.IsDone(bands.Queue(second, 0)));
  bands.Wait();
  for (const std::vector<int>& each : done) EXPECT_EQ(each, (std::vector<int>{1, 2}));
}

TEST(Bands, RestOnlyWhileWorkersAreKeptAgainAndAgain) {
  using raster::RestSchedule;
  const auto countRest = [](RestSchedule& schedule) {
    uint64_t resting = 0;
    while (schedule.CountTask()) ++resting;
    return resting;
  };
  RestSchedule schedule;
  schedule.NoteKeptWorker();
  EXPECT_EQ(countRest(schedule), 0u) << "once may be chance";
  for (uint64_t i = 0; i < RestSchedule::kFirstRest - 2; ++i) schedule.CountTask();
  schedule.NoteKeptWorker();
  EXPECT_TRUE(schedule.IsResting());
  EXPECT_EQ(countRest(schedule), RestSchedule::kFirstRest) << "a rest ends";
  const auto keptTwice = [](RestSchedule& schedule) {
    schedule.NoteKeptWorker();
    schedule.NoteKeptWorker();
  };
  keptTwice(schedule);
  EXPECT_EQ(countRest(schedule), 2 * RestSchedule::kFirstRest) << "again soon after, twice as long";
  for (int i = 0; i < 8; ++i) {
    keptTwice(schedule);
    countRest(schedule);
  }
  keptTwice(schedule);
  EXPECT_EQ(countRest(schedule), RestSchedule::kLongestRest);

  // A while without, and the next rest is short again.
  for (uint64_t i = 0; i < 2 * RestSchedule::kFirstRest; ++i) schedule.CountTask();
  schedule.NoteKeptWorker();
  EXPECT_FALSE(schedule.IsResting()) << "once may be chance";
  schedule.NoteKeptWorker();
  EXPECT_EQ(countRest(schedule), RestSchedule::kFirstRest);
}

/// Clears a frame of `width` x `height` under the usual projection, drawing smooth lines in `mode`.
void StartFrame(raster::SoftwareDevice& device, int32_t width, int32_t height, RenderMode mode) {
  device.Create(width, height, 32);
  device.SetProjectionScale({static_cast<float>(width), static_cast<float>(-width), 1});
  device.SetProjectionOffset({static_cast<float>(width) / 2, static_cast<float>(height) / 2, 0});
  device.SetRenderMode(mode);
  device.SetAntiAlias(true);
  device.SetBackImage(nullptr);
  device.SetForeImage(nullptr);
}

/// Lines whose normals lie across the view, which take the way of the normals of most faces of their object. Of its
/// two large faces, whose normals turn away, and two small ones, neither side has most; a band that counted the large
/// ones in each strip they reach would find that most turn away.
std::vector<uint32_t> DrawLinesByFaces(size_t workers) {
  raster::SoftwareDevice device(raster::SoftwareDevice::EveryDrawInBands{workers});
  constexpr int32_t kWidth = 120, kHeight = 160;
  StartFrame(device, kWidth, kHeight, RenderMode::Gouraud);

  TestMesh mesh;
  const auto add = [&](const TestMesh& part, Point3 normal) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.normals.insert(mesh.normals.end(), part.positions.size(), normal);
    for (const uint32_t index : part.indices) mesh.indices.push_back(base + index);
  };
  const auto sheet = [](uint32_t columns, float left, float right, float top, float bottom) {
    return TestMesh::Sheet(columns, 1, [=](float u, float v) {
      return Point3{left + u * (right - left), top + v * (bottom - top), 1};
    });
  };
  add(sheet(1, -0.4f, 0.4f, 0.6f, -0.6f), {0, 0, 1});
  add(sheet(1, -0.02f, 0.02f, 0.02f, -0.02f), {0, 0, -1});
  add(sheet(126, 9, 10, 0.1f, -0.1f), {0, 0, -1});  // Beyond the clip: culled, and so not counted.
  const auto firstLine = static_cast<uint32_t>(mesh.positions.size());
  std::vector<uint32_t> lines;
  for (int i = 0; i < 64; ++i) {
    const float y = -0.5f + static_cast<float>(i) / 64;
    mesh.positions.insert(mesh.positions.end(), {{-0.3f, y, 0.9f}, {0.3f, y + 0.05f, 0.9f}});
    mesh.normals.insert(mesh.normals.end(), 2, {0.6f, 0.8f, 0});
    lines.insert(lines.end(), {firstLine + 2 * i, firstLine + 2 * i + 1});
  }

  device.SetVertexPositions(mesh.positions);
  device.SetVertexNormals(mesh.normals);
  device.SetObjectTransform(Matrix34::Identity(), {1, 1, 1}, {}, true);
  device.SetColor({0.2f, 0.9f, 0.4f});
  device.DrawTriangles(mesh.indices, mesh.indices, {});
  device.SetFillMode(false);
  device.DrawEdges(lines, lines, {});
  device.SetFillMode(true);

  const SurfaceDesc& frame = *device.GetSurfaceDesc();
  return {frame.Row<uint32_t>(0), frame.Row<uint32_t>(0) + kWidth * kHeight};
}

// Two threads that spin on one processor take turns, each kept from it while the other runs: both must see it.
TEST(Bands, SeeThatTheMachineKeepsTheCallerFromItsProcessor) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int processor = 0;
  while (!CPU_ISSET(processor, &allowed)) ++processor;
  std::atomic<int> started = 0;
  struct Seen {
    bool pinned = false;
    int64_t kept = 0;
    bool busy = false;
  } seen[2];
  const auto spin = [&](Seen& mine) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    mine.pinned = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    raster::ProcessorWatch watch;
    const int64_t before = TimeKeptFromProcessor();
    // Each runs for 40 ms of its own time once both are on the processor, however busy the machine is.
    for (started.fetch_add(1); started.load() < 2;) {
    }
    timespec start, now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do {
      mine.busy |= watch.IsBusy();
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    } while ((now.tv_sec - start.tv_sec) * 1'000'000'000 + now.tv_nsec - start.tv_nsec < 40'000'000);
    mine.kept = TimeKeptFromProcessor() - before;
  };
  { std::jthread first(spin, std::ref(seen[0])), second(spin, std::ref(seen[1])); }
  ASSERT_TRUE(seen[0].pinned && seen[1].pinned);
  if (access("/proc/thread-self/schedstat", R_OK) != 0) GTEST_SKIP() << "the system does not tell";
  EXPECT_GE(seen[0].kept + seen[1].kept, 20'000'000) << "one waits while the other runs";
  EXPECT_TRUE(seen[0].busy || seen[1].busy);
}

TEST(Bands, CountTheNormalsOfEachFaceOnce) {
  const std::vector<uint32_t> alone = DrawLinesByFaces(0);
  for (const size_t workers : {4, 8}) EXPECT_TRUE(DrawLinesByFaces(workers) == alone) << workers << " workers";
}

// A band that filled rows of a draw is told by its number, whichever thread took its turn, once its strips took some
// of the draw: of a small draw, which waits among the lines, and of a larger one, which has a fill of its own.
TEST(Bands, TellWhichBandsFilled) {
  using Forced = raster::SoftwareDevice::EveryDrawInBands;
  // Three strips, the last one short.
  constexpr int32_t kWidth = 64, kHeight = 3 * raster::RowStrips::kHeight - 16;
  const struct {
    Sharing sharing;
    int32_t top, bottom;  ///< The rows that a sheet across the view covers.
    uint32_t bands;
  } cases[] = {{Forced{1}, -10, kHeight + 10, 0b1}, {Forced{2}, -10, kHeight + 10, 0b11},
               {Forced{2}, 70, 120, 0b10},          {Forced{4}, -10, kHeight + 10, 0b111},
               {Forced{4}, 140, 170, 0b100},        {size_t{1}, -10, kHeight + 10, 0}};
  for (const auto& [sharing, top, bottom, bands] : cases) {
    for (const uint32_t cells : {1, 24}) {
      const auto device = MakeDevice(sharing);
      StartFrame(*device, kWidth, kHeight, RenderMode::Flat);
      const auto yOf = [](int32_t row) { return (kHeight / 2.0f - static_cast<float>(row)) / kWidth; };
      const float high = yOf(top), low = yOf(bottom);
      const TestMesh sheet = TestMesh::Sheet(cells, cells, [=](float u, float v) {
        return Point3{-0.4f + 0.8f * u, high + v * (low - high), 1};
      });
      device->SetVertexPositions(sheet.positions);
      device->SetObjectTransform(Matrix34::Identity(), {1, 1, 1}, {}, true);
      device->SetColor({1, 1, 1});
      const std::string described = Describe(sharing) + ", rows " + std::to_string(top) + " to " +
                                    std::to_string(bottom) + ", " + std::to_string(cells) + " cells";
      EXPECT_EQ(device->TakeBandsThatFilled(), 0u) << described << ": nothing drawn yet";
      device->DrawTriangles(sheet.indices, {}, {});
      EXPECT_EQ(device->TakeBandsThatFilled(), bands) << described;
      EXPECT_EQ(device->TakeBandsThatFilled(), 0u) << described << ": taken";
      const SurfaceDesc& frame = *device->GetSurfaceDesc();
      EXPECT_EQ(frame.Row<uint32_t>((std::max(top, 0) + std::min(bottom, kHeight)) / 2)[kWidth / 2] & 0xFFFFFF,
                0xFFFFFFu)
          << described << ": drawn";
    }
  }
}

/// A pass added a band of rows at a time, as refinement adds it, and then drawn over before the sum is shown: the adds
/// wait, so they must be done before what comes after them, and after the lines that wait from before.
std::vector<uint32_t> AccumulateAPass(const Sharing& sharing, bool drawOver) {
  const auto owned = MakeDevice(sharing);
  raster::SoftwareDevice& device = *owned;
  constexpr int32_t kWidth = 90, kHeight = 3 * raster::RowStrips::kHeight + 11;
  StartFrame(device, kWidth, kHeight, RenderMode::Flat);
  device.ClearAccumulation();

  // Few enough lines that they wait for the next fill.
  const TestMesh sphere = TestMesh::Sphere(8);
  const std::vector<uint32_t> sides = Sides(sphere);
  const auto draw = [&](Point3 color, Point3 position) {
    device.SetVertexPositions(sphere.positions);
    device.SetObjectTransform(Placed({0.5f, 0.5f, 0.5f}, position), {1, 1, 1}, {}, true);
    device.SetColor(color);
    device.DrawTriangles(sphere.indices, {}, {});
    device.SetColor(color * 0.5f);
    device.SetFillMode(false);
    device.DrawEdges(sides, {}, {});
    device.SetFillMode(true);
  };
  draw({0.9f, 0.5f, 0.2f}, {0.1f, 0, 2});
  for (int32_t top = 0; top < kHeight; top += raster::RowStrips::kHeight) {
    device.SetClipRect({0, top, kWidth, top + raster::RowStrips::kHeight});
    device.AccumulateBand(1);
  }
  device.SetClip(nullptr);
  if (drawOver) {
    draw({0.1f, 0.3f, 0.9f}, {-0.1f, 0.1f, 1.8f});
    device.SetAccumulatedWeight(1);
  }
  const SurfaceDesc& frame = *device.GetSurfaceDesc();
  return {frame.Row<uint32_t>(0), frame.Row<uint32_t>(0) + kWidth * kHeight};
}

TEST(Bands, AccumulateWhatWasDrawnBeforeTheAdds) {
  const std::vector<uint32_t> pass = AccumulateAPass(size_t{1}, false);
  EXPECT_GT(std::set<uint32_t>(pass.begin(), pass.end()).size(), 10u) << "too plain to tell";
  using Forced = raster::SoftwareDevice::EveryDrawInBands;
  for (const Sharing& sharing : std::initializer_list<Sharing>{Forced{1}, Forced{4}, size_t{1}, size_t{4},
                                                               raster::SoftwareDevice::kFitToProcessors}) {
    EXPECT_TRUE(AccumulateAPass(sharing, true) == pass) << Describe(sharing);
  }
}

// Threads that first write to one huge page at the same time each have it made ready, so no piece may reach into
// another's page.
TEST(Bands, SharePiecesOfMemoryThatEndWherePagesDo) {
  constexpr size_t kPage = kHugePageSize;
  struct Case {
    size_t into;  ///< How far into a page the memory starts.
    size_t size;
  };
  const Case cases[] = {{0, 0}, {100, 200}, {0, kPage}, {kPage - 8, 16}, {12345, 4 * kPage + 777}};
  // Addresses are only compared, never written.
  const auto block = std::make_unique_for_overwrite<std::byte[]>(6 * kPage);
  std::byte* const aligned = block.get() + (kPage - reinterpret_cast<uintptr_t>(block.get()) % kPage) % kPage;
  for (const size_t workers : {0, 1, 2, 4}) {
    raster::BandWorkers bands(workers, false);
    for (const Case& test : cases) {
      std::byte* const begin = aligned + test.into;
      std::mutex mutex;
      std::vector<std::pair<std::byte*, std::byte*>> pieces;
      bands.ForEachPage(begin, test.size, [&](std::byte* from, std::byte* to) {
        const std::scoped_lock lock(mutex);
        pieces.emplace_back(from, to);
      });
      std::sort(pieces.begin(), pieces.end());
      std::byte* next = begin;
      for (const auto& [from, to] : pieces) {
        EXPECT_EQ(from, next) << "no gap and no overlap";
        EXPECT_LT(from, to);
        EXPECT_EQ((from - aligned) / kPage, (to - 1 - aligned) / kPage) << "within one page";
        next = to;
      }
      EXPECT_EQ(next, begin + test.size) << workers << " workers, " << test.into << " + " << test.size;
    }
  }
}

TEST(Bands, StripsShareOutTheRowsOfAClip) {
  using raster::RowStrips;
  constexpr Rect kClip = {0, 7, 10, 7 + 5 * RowStrips::kHeight + 3};
  for (const int32_t step : {1, 2, 4}) {
    std::vector<int> owners(kClip.bottom, 0);
    std::set<int32_t> offered;
    for (int32_t first = 0; first < step; ++first) {
      const RowStrips strips = {.first = first, .mask = step - 1};
      strips.ForEach(kClip, [&](const Rect& strip) {
        for (int32_t row = strip.top; row < strip.bottom; ++row) ++owners[row];
      });
      strips.ForEachAmong(kClip, RowStrips::At(kClip, 40.5f), RowStrips::At(kClip, 75.2f),
                          [&](const Rect& strip) { offered.insert(strip.top); });
    }
    EXPECT_EQ(std::count(owners.begin(), owners.begin() + kClip.top, 0), kClip.top);
    EXPECT_EQ(std::count(owners.begin() + kClip.top, owners.end(), 1), kClip.bottom - kClip.top) << step;
    // Rows 40 to 75 are offered the strips that hold them, and no others.
    std::set<int32_t> holding;
    for (int32_t top = kClip.top; top < kClip.bottom; top += RowStrips::kHeight) {
      if (top <= 75 && top + RowStrips::kHeight > 40) holding.insert(top);
    }
    EXPECT_EQ(offered, holding) << step;
  }
  EXPECT_EQ(RowStrips::At(kClip, -50), 0);
  EXPECT_EQ(RowStrips::At(kClip, 1e9f), 5);
}

// What is readied for the bands is copied around the cache, in words of 8 and 16 bytes, to places aligned to 8.
TEST(Bands, StreamEveryByteOfWhatTheyRead) {
  struct alignas(8) Line {
    uint8_t bytes[72];
  };
  std::vector<Line> from(9), to(11);
  for (size_t i = 0; i < from.size(); ++i) std::iota(std::begin(from[i].bytes), std::end(from[i].bytes), 3 * i);
  for (size_t at = 0; at < 2; ++at) {
    for (size_t count = 0; count <= from.size(); ++count) {
      const Line blank = {};
      std::fill(to.begin(), to.end(), blank);
      raster::StreamCopy(from.data(), from.data() + count, to.data() + at);
      raster::FinishStreaming();
      for (size_t i = 0; i < to.size(); ++i) {
        const Line& expected = i >= at && i < at + count ? from[i - at] : blank;
        EXPECT_EQ(std::memcmp(&to[i], &expected, sizeof(Line)), 0) << count << " from " << at << ", line " << i;
      }
    }
  }
  uint32_t word = 0;
  raster::StripRange range;
  raster::StreamStore(&word, 0xCAFEF00Du);
  raster::StreamStore(&range, raster::StripRange{3, -7});
  raster::FinishStreaming();
  EXPECT_EQ(word, 0xCAFEF00Du);
  EXPECT_EQ(range.first, 3);
  EXPECT_EQ(range.last, -7);
}

}  // namespace
}  // namespace dioramix::testing
