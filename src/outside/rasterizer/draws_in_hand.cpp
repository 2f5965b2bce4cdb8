#include "outside/rasterizer/draws_in_hand.h"

#include <utility>

namespace dioramix::raster {

DrawsInHand::DrawsInHand(BandWorkers& bands, AccumulationBuffer& accumulation, Filler& filler)
    : bands_(bands), accumulation_(accumulation) {
  for (Fill& fill : fills_) fill.task_ = {&filler, &fill};
}

void DrawsInHand::NoteDraw(const DrawCall& call, uint64_t targets, std::optional<TriangleForm> form) {
  // A band fills draws one after another that fill alike in one go. The surfaces, the most of a call to compare, are
  // known to be the same while the targets are of the same generation.
  std::vector<QueuedDraw>& draws = waiting_.draws;
  const size_t endLine = waiting_.lines.count, endTriangle = waiting_.triangles.count;
  const DrawReach reach = {waiting_.undrawn, static_cast<uint32_t>(endLine), static_cast<uint32_t>(endTriangle)};
  if (!draws.empty() && draws.back().triangles == form && draws.back().targets == targets &&
      draws.back().call.FillsAsOnSameSurfaces(call)) {
    draws.back().endLine = endLine;
    draws.back().endTriangle = endTriangle;
    DrawReach& last = waiting_.reaches.back();
    last.strips.Add(reach.strips);
    last.endLine = reach.endLine;
    last.endTriangle = reach.endTriangle;
  } else if (draws.empty() ? endLine + endTriangle > 0
                           : endLine + endTriangle > draws.back().endLine + draws.back().endTriangle) {
    draws.emplace_back(call, endLine, endTriangle, targets, form);
    waiting_.reaches.push_back(reach);
  }
  waiting_.reach.Add(waiting_.undrawn);
  waiting_.undrawn = StripRange::None();
  if (endLine >= kMostWaiting || endTriangle >= kMostWaiting) QueueWaiting();
}

void DrawsInHand::QueueWaiting() {
  if (!IsWaiting()) return;
  TakeFill(0);
  QueueTaken(0);
}

void DrawsInHand::DrawWaitingHere() {
  const Line* const lines = ring_.lines.data() + waiting_.lines.first;
  size_t line = 0, triangle = 0;
  for (QueuedDraw& draw : waiting_.draws) {
    for (; line < draw.endLine; ++line) FillLineWithin(lines[line][0], lines[line][1], draw.call);
    if (draw.triangles) {
      FillReadyTriangles(ring_.triangles, waiting_.triangles.first + triangle, draw.endTriangle - triangle,
                         *draw.triangles, draw.call);
      triangle = draw.endTriangle;
    }
    draw.call.Flush();
  }
  waiting_.Clear();
}

void DrawsInHand::LetGoOfDone() {
  for (; oldestFill_ != nextFill_; ++oldestFill_) {
    const Fill& oldest = fills_[oldestFill_ % kFills];
    if (!bands_.IsDone(oldest.ticket_)) break;
    bytesInHand_ -= oldest.bytes_;
  }
}

void DrawsInHand::StartTurnAgain() {
  bands_.Wait();
  LetGoOfDone();
  oldestFill_ = nextFill_ = 0;
}

DrawsInHand::Fill& DrawsInHand::TakeFill(int64_t bytes) {
  LetGoOfDone();
  if (bytes > kFillShare) StartTurnAgain();
  // The fills in hand are waited for from the oldest while they and this one would hold too much, or while the next
  // is still in hand.
  while (oldestFill_ != nextFill_ && (nextFill_ - oldestFill_ == kFills || bytesInHand_ + bytes > kMostBytesInHand)) {
    bands_.Wait(fills_[oldestFill_ % kFills].ticket_);
    LetGoOfDone();
  }
  Fill& fill = fills_[nextFill_ % kFills];
  fill.bytes_ = bytes;
  fill.waiting_.Clear();
  fill.draw.call.reset();
  fill.draw.pipeline.reset();
  fill.draw.reach = StripRange::None();
  taken_ = true;
  return fill;
}

BandWorkers::Ticket DrawsInHand::QueueTaken(int64_t work) {
  Fill& fill = taken_ ? fills_[nextFill_ % kFills] : TakeFill(0);
  taken_ = false;
  // The adds read the frame that the fill would draw into.
  accumulation_.FlushOnceDrawn();
  // The fill takes what waits where it is, and lets what this thread wrote into the rings reach the bands. What the
  // fill held is empty since it was taken.
  if (waiting_.lines.count > 0) ring_.nextLine = waiting_.lines.first + waiting_.lines.count;
  if (waiting_.triangles.count > 0) ring_.nextTriangle = waiting_.triangles.first + waiting_.triangles.count;
  std::swap(fill.waiting_, waiting_);
  waiting_.Clear();
  FinishStreaming();
  StripRange reach = fill.waiting_.reach;
  if (fill.draw.call) reach.Add(fill.draw.reach);
  fill.ticket_ = bands_.Queue(fill.task_, work + fill.waiting_.work, bands_.BandsOf(reach));
  bytesInHand_ += fill.bytes_;
  ++nextFill_;
  return fill.ticket_;
}

DrawsInHand::Piece DrawsInHand::TakeRingPiece(size_t next, size_t size, Piece Waiting::*piece) {
  if (ring_.lines.empty()) {
    ring_.lines.resize(kRingLines);
    ring_.lineStrips.resize(kRingLines);
    ring_.triangles.Resize(kRingTriangles);
    ring_.triangleStrips.resize(kRingTriangles);
  }
  const Piece room = {next + kMostWaiting <= size ? next : 0, kMostWaiting};
  for (size_t i = oldestFill_; i != nextFill_; ++i) {
    const Fill& held = fills_[i % kFills];
    if ((held.waiting_.*piece).Overlaps(room)) bands_.Wait(held.ticket_);
  }
  return {room.first, 0};
}

bool DrawsInHand::DrawWaitingIn(const Fill& fill, const RowStrips& strips, Fragments& fragments) const noexcept {
  const Waiting& waiting = fill.waiting_;
  if (!strips.TakesAny(waiting.reach)) return false;
  const Line* const ends = ring_.lines.data() + waiting.lines.first;
  const StripRange* const lineReach = ring_.lineStrips.data() + waiting.lines.first;
  const StripRange* const triangleReach = ring_.triangleStrips.data() + waiting.triangles.first;
  size_t line = 0, triangle = 0;
  for (size_t i = 0; i < waiting.draws.size(); ++i) {
    // Most draws have nothing in most bands.
    const DrawReach& reach = waiting.reaches[i];
    if (!strips.TakesAny(reach.strips)) {
      line = reach.endLine;
      triangle = reach.endTriangle;
      continue;
    }
    const QueuedDraw& draw = waiting.draws[i];
    DrawCall own = draw.call.InBand(fragments, strips);
    for (; line < reach.endLine; ++line) {
      if (strips.TakesAny(lineReach[line])) FillLineWithin(ends[line][0], ends[line][1], own);
    }
    if (draw.triangles) {
      const size_t from = triangle;
      const size_t first = waiting.triangles.first + from;
      // A draw within one strip, the band's, is the band's whole, as is every draw in one band: those of its
      // triangles that reach no row fill nothing.
      if (strips.Step() == 1 || reach.strips.first == reach.strips.last) {
        triangle = reach.endTriangle;
        FillReadyTriangles(ring_.triangles, first, triangle - from, *draw.triangles, own);
      } else {
        // No more wait in a fill.
        uint32_t numbers[kMostWaiting];
        size_t count = 0;
        for (; triangle < reach.endTriangle; ++triangle) {
          numbers[count] = static_cast<uint32_t>(triangle - from);
          count += strips.TakesAny(triangleReach[triangle]);
        }
        if (count > 0) {
          FillReadyTriangles(ring_.triangles, first, triangle - from, *draw.triangles, {numbers, count}, own);
        }
      }
    }
    own.Flush();
  }
  return true;
}

std::span<const DrawsInHand::Line> DrawsInHand::LinesOf(const Fill& fill) const {
  return std::span{ring_.lines}.subspan(fill.waiting_.lines.first, fill.waiting_.lines.count);
}

size_t DrawsInHand::CountWaitedIn(const Fill& fill) const { return fill.waiting_.draws.size(); }

}  // namespace dioramix::raster
