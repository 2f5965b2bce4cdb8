#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "outside/rasterizer/accumulation_buffer.h"
#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/draw_call.h"
#include "outside/rasterizer/line_fill.h"
#include "outside/rasterizer/mesh_pipeline.h"
#include "outside/rasterizer/row_strips.h"
#include "outside/rasterizer/streaming_stores.h"

namespace dioramix::raster {

/// A draw of triangles whose strips the bands may still be filling, with all that they read: copies of its survivors'
/// corner indices, and its culled chunks. Without a call, there is none.
struct CulledDraw {
  std::optional<DrawCall> call;
  std::optional<MeshPipeline> pipeline;
  /// One for each different list of the draw's. Each keeps the size of the largest draw that it has held, so that it
  /// is not cleared before it is written.
  std::array<std::vector<uint32_t>, 3> indices;
  /// The corners of each chunk's survivors, chunk after chunk, in the order of its survivors, whose numbers count
  /// among the chunk's own.
  CornerIndices corners;
  std::vector<CulledPart> chunks;
  StripRange reach;  ///< The strips that its survivors may reach.
};

/// The draws that the device has handed to the bands and that they may still be reading, and the lines and small
/// draws' triangles that wait to go with the next of them.
///
/// What waits is readied by the caller straight into two rings of a fixed size, one of lines and one of triangles,
/// beside the strips that each may reach, so that what they hold does not hang on how fast the bands are. It goes to
/// the bands with the next fill that is queued, which they draw first. Fills are taken in turn, so that which fill a
/// draw takes, and which buffers grow, does not hang on how fast the bands are either: between `TakeFill` and
/// `QueueTaken` the caller writes the taken fill's `draw`, and from then on only the bands read the fill, until every
/// band is done with it.
///
/// Each of these holds here alone, whatever the order of the caller's calls:
/// - The fills in hand are those queued from the oldest that some band may not be done with to the last, at most
///   `kFills`, and `BytesInHand` is what they hold. It never passes `kMostBytesInHand`, but for a draw that holds more
///   alone: a fill is taken only once those in hand leave room for it.
/// - A draw of more than `kFillShare` takes the first fill, once every band is done with every fill, so that the large
///   draws of a frame, one after another, share one fill's storage. The turn starts again at the first only then.
/// - A taken fill holds nothing of its last draw: no call, and nothing that waited.
/// - At most `kMostWaiting` lines and as many triangles wait, and so go in one fill: what waits is handed to the bands
///   alone before more would. What the bands read a fill's triangles into relies on it.
/// - What waits takes its places of a ring, `kMostWaiting` of them after the last fill's or else at the start, only
///   once the bands are done with every fill in hand whose places there overlap them.
class DrawsInHand {
 public:
  using Line = std::array<ScreenEnd, 2>;

  /// Some are being drawn while the next is made ready.
  static constexpr size_t kFills = BandWorkers::kQueueLength;
  /// What the fills in hand may hold, in copies and in the records of their objects.
  static constexpr int64_t kMostBytesInHand = int64_t{64} << 20;
  /// Taken in turn, a larger draw would leave storage of its size behind in every fill.
  static constexpr int64_t kFillShare = kMostBytesInHand / static_cast<int64_t>(kFills);
  /// Once this many lines, or this many triangles of small draws, wait, they wait no more for a larger draw.
  static constexpr size_t kMostWaiting = 1024;
  /// Room for the lines of 16 fills: on a busy machine, where a band's worker loses its processor for a while, the
  /// caller would otherwise soon wait for that band.
  static constexpr size_t kRingLines = 16 * kMostWaiting;
  /// The caller readies the small draws of a view of many objects faster than a band fills its share of them while
  /// it falls behind for a moment, and waits for that band once the ring comes round to what it has not yet filled.
  static constexpr size_t kRingTriangles = 32 * kMostWaiting;
  // The triangles of a fill's waiting draws are filled as one chunk's.
  static_assert(kMostWaiting <= CulledChunk::kMaxTriangles);

  class Fill;
  /// Fills a band's share of a fill: what waited, through `DrawWaitingIn`, then its draw.
  class Filler {
   public:
    virtual void FillBand(const Fill& fill, size_t band, const RowStrips& strips) noexcept = 0;

   protected:
    ~Filler() = default;
  };

  /// Queues its fills with `bands`, which `filler` fills, once the adds to `accumulation` that wait are done.
  DrawsInHand(BandWorkers& bands, AccumulationBuffer& accumulation, Filler& filler);
  /// The bands read the fills until they are done with them.
  ~DrawsInHand() { bands_.Wait(); }
  DrawsInHand(const DrawsInHand&) = delete;
  DrawsInHand& operator=(const DrawsInHand&) = delete;

  /// Whether some draw waits.
  bool IsWaiting() const { return !waiting_.draws.empty(); }
  /// Of what waits: steps along the longer axis of each line, and the work of filling each triangle, summed.
  int64_t WaitingWork() const { return waiting_.work; }
  int64_t BytesInHand() const { return bytesInHand_; }

  /// Readies a line of `call`, which may reach `strips` of its clip, to wait; `targets` is the generation of the
  /// targets whose surfaces the call merges into. With `kMostWaiting` waiting, hands them to the bands first, as a
  /// draw of `call`.
  void AddLine(const Line& line, const StripRange& strips, int64_t work, const DrawCall& call, uint64_t targets);
  /// Readies `count` triangles of a small draw, at most `kMostWaiting`, to wait, after the draws noted for those before
  /// them: `ready(triangles, first, strips)`
  /// writes them into `triangles` from `first` on, and the strips that each may reach into `strips`, and answers the
  /// strips that they reach. Hands what waits to the bands first, if they would not fit beside it.
  template <class Ready>
  void AddTriangles(size_t count, int64_t work, Ready ready);
  /// Has the bands fill as `call` the lines added since the last draw, or the triangles if they have a `form`; and
  /// hands what waits to them once it is all that may.
  void NoteDraw(const DrawCall& call, uint64_t targets, std::optional<TriangleForm> form);
  /// Hands what waits to the bands, alone, if anything does.
  void QueueWaiting();
  /// Draws what waits, here and now, each with its draw's own call, and empties the queue. The bands must be done
  /// with what comes before it.
  void DrawWaitingHere();

  /// A fill that the bands are done with, once those in hand leave room for `bytes` more: for the caller to write its
  /// draw into.
  Fill& TakeFill(int64_t bytes);
  /// Queues the fill last taken, or else an empty one, with what waits, which it takes, for `work` more than that.
  BandWorkers::Ticket QueueTaken(int64_t work);

  /// Draws the share of what waited for the fill that a band of `strips` takes, with the band's own `fragments`;
  /// answers whether the band's strips took any of it.
  bool DrawWaitingIn(const Fill& fill, const RowStrips& strips, Fragments& fragments) const noexcept;
  /// The lines that waited for the fill, in order.
  std::span<const Line> LinesOf(const Fill& fill) const;
  /// The number of draws that waited for the fill.
  size_t CountWaitedIn(const Fill& fill) const;

 private:
  /// Some places of a ring, one after another.
  struct Piece {
    size_t first = 0;
    size_t count = 0;

    bool Overlaps(const Piece& other) const {
      return count > 0 && other.count > 0 && other.first < first + count && first < other.first + other.count;
    }
  };
  /// A draw of lines or of triangles, whose last ends before `endLine` or `endTriangle`. A draw has one or the other.
  struct QueuedDraw {
    /// Made in its list: the call is most of it, and the draws of many small objects are each a new one.
    QueuedDraw(const DrawCall& call, size_t endLine, size_t endTriangle, uint64_t targets,
               std::optional<TriangleForm> triangles)
        : call(call), endLine(endLine), endTriangle(endTriangle), targets(targets), triangles(triangles) {}

    DrawCall call;
    size_t endLine;
    size_t endTriangle;
    uint64_t targets;  ///< The generation of the targets whose surfaces the call merges into.
    /// For triangles: which way they turn, and whether they have normals and texture coordinates.
    std::optional<TriangleForm> triangles;
  };
  /// The strips that a waiting draw's lines or triangles reach, with where they end, so that a band passes over the
  /// draws that it does not take without reading them.
  struct DrawReach {
    StripRange strips;
    uint32_t endLine;
    uint32_t endTriangle;
  };
  /// Lines and small draws' triangles that wait to be drawn, each in one piece of its ring, and their draws, whose
  /// lines and triangles are counted from the first of each, in order. A fill takes them as they are.
  struct Waiting {
    Piece lines;
    Piece triangles;
    std::vector<QueuedDraw> draws;
    std::vector<DrawReach> reaches;         ///< One for each draw.
    StripRange reach = StripRange::None();  ///< Of all the lines and triangles.
    int64_t work = 0;
    /// Of the lines and triangles readied since the last draw was noted, which are that draw's.
    StripRange undrawn = StripRange::None();

    void Clear() {
      lines.count = 0;
      triangles.count = 0;
      draws.clear();
      reaches.clear();
      reach = undrawn = StripRange::None();
      work = 0;
    }
  };
  /// Where the bands read what waited for the fills in hand, and the strips that each line or triangle may reach,
  /// which are kept apart, so that a band finds those that it takes without reading the others.
  struct Ring {
    std::vector<Line> lines;
    std::vector<StripRange> lineStrips;
    ReadyTriangles triangles;
    std::vector<StripRange> triangleStrips;
    size_t nextLine = 0;  ///< Where the next fill's lines go, if they fit before the end.
    size_t nextTriangle = 0;
  };
  struct FillTask {
    Filler* filler;
    const Fill* fill;
    void operator()(size_t band, const RowStrips& strips) const noexcept { filler->FillBand(*fill, band, strips); }
  };

  /// Lets go of the fills in hand, from the oldest, that every band is done with.
  void LetGoOfDone();
  /// Waits for every fill in hand, and starts the turn again at the first.
  void StartTurnAgain();
  /// Where what waits may take `kMostWaiting` places of a ring of `size`, whose next fill's piece would begin at
  /// `next`: there, if it does not run past the end, else at the start; once the bands are done with the fills in hand
  /// whose `piece` is there.
  Piece TakeRingPiece(size_t next, size_t size, Piece Waiting::*piece);

 public:
  class Fill {
   public:
    /// Written by the caller between `TakeFill` and `QueueTaken`; then only read, by the bands.
    CulledDraw draw;

   private:
    friend class DrawsInHand;

    Waiting waiting_;
    BandWorkers::Ticket ticket_ = 0;
    int64_t bytes_ = 0;
    FillTask task_{};
  };

 private:
  BandWorkers& bands_;
  AccumulationBuffer& accumulation_;
  Waiting waiting_;
  Ring ring_;
  std::array<Fill, kFills> fills_;
  /// The fills from the oldest that may be in hand to the next, counted since the turn last started again.
  size_t oldestFill_ = 0;
  size_t nextFill_ = 0;
  int64_t bytesInHand_ = 0;
  bool taken_ = false;  ///< Whether the next fill has been taken and not yet queued.
};

inline void DrawsInHand::AddLine(const Line& line, const StripRange& strips, int64_t work, const DrawCall& call,
                                 uint64_t targets) {
  Piece& lines = waiting_.lines;
  // A fill holds no more lines than this, and so the lines of a long draw go to the bands in parts.
  if (lines.count == kMostWaiting) NoteDraw(call, targets, std::nullopt);
  if (lines.count == 0) lines = TakeRingPiece(ring_.nextLine, kRingLines, &Waiting::lines);
  const size_t at = lines.first + lines.count++;
  StreamCopy(&line, &line + 1, &ring_.lines[at]);
  StreamStore(&ring_.lineStrips[at], strips);
  waiting_.undrawn.Add(strips);
  waiting_.work += work;
}

template <class Ready>
void DrawsInHand::AddTriangles(size_t count, int64_t work, Ready ready) {
  if (count == 0) return;
  Piece& triangles = waiting_.triangles;
  if (triangles.count + count > kMostWaiting) QueueWaiting();
  // More would overrun what a band sorts a fill's triangles into: too many for a fill, or beside triangles that no
  // draw was noted for, which cannot go on alone.
  if (triangles.count + count > kMostWaiting) std::abort();
  if (triangles.count == 0) triangles = TakeRingPiece(ring_.nextTriangle, kRingTriangles, &Waiting::triangles);
  const size_t first = triangles.first + triangles.count;
  waiting_.undrawn.Add(ready(ring_.triangles, first, std::span{ring_.triangleStrips}.subspan(first, count)));
  triangles.count += count;
  waiting_.work += work;
}

}  // namespace dioramix::raster
