#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/point.h"
#include "imaging/surface_desc.h"
#include "outside/rasterizer/band_workers.h"

namespace dioramix::raster {

/// The offset of a refinement pass, within half a pixel. Any first few passes spread evenly over the pixel.
Point2 PassJitter(uint32_t pass);

/// The weighted sum of several renderings of a frame.
///
/// Refinement adds a pass a band of rows at a time, so that no step is long. Each band is one strip, which one thread
/// would add alone: the adds wait instead, and are done together, their rows shared out among the bands, once the frame
/// is about to change or the sum is read.
///
/// Passes usually weigh 1, so the sums are kept as 16-bit counts for as long as whole weights keep them exact: that
/// halves the memory that every pass reads and writes. The first other weight turns them into floats, which hold the
/// very same values, so the picture does not depend on when that happens.
class AccumulationBuffer {
 public:
  /// Shares its rows out among the `bands`.
  explicit AccumulationBuffer(BandWorkers& bands) : bands_(bands) {}

  /// Also drops the adds that wait.
  void Clear();

  /// `area` lies inside the frame. A frame of another size than the last starts a new sum. The frame's pixels are
  /// read by the next `Flush`, or sooner: they must be finished now, and stay as they are until then.
  void Add(const SurfaceDesc& frame, const Rect& area, float weight);

  /// Whether some adds wait for `Flush`.
  bool HasWaitingAdds() const { return !waiting_.empty(); }
  /// Does the adds that wait, in order, in one call for all bands.
  void Flush();
  /// Does the adds that wait, if any, once the bands have finished the frame that they read. Before anything else is
  /// drawn into it.
  void FlushOnceDrawn() {
    if (!HasWaitingAdds()) return;
    bands_.Wait();
    Flush();
  }

  /// Writes the rounded sum / `weight`, after the adds that wait. Pixels beyond those that were added to stay as they
  /// are.
  void Resolve(const SurfaceDesc& frame, const Rect& area, float weight);

 private:
  /// Beyond this many, adds that cannot join the one before them are done at once.
  static constexpr size_t kMostWaitingAdds = 64;

  struct WaitingAdd {
    SurfaceDesc frame;
    Rect area;
    float weight;
  };

  /// Adds one row of `add`.
  void AddWaitingRow(const WaitingAdd& add, int32_t y);
  size_t Offset(int32_t x, int32_t y) const;
  /// Whether `weight` can be added to the rows of `area` as a count.
  bool KeepsCounts(const Rect& area, float weight) const;
  /// The weight of row `y` times each byte of its background, modulo 2^16, a byte in every 16 bits from the lowest.
  uint64_t BackgroundCounts(int32_t y) const;
  /// Adds the backgrounds left out into the counts, and stops leaving them out until the next `Clear`.
  void AddBackgrounds();
  void SwitchToFloats();
  /// Counts of 0 for every byte of the frame.
  void MakeCounts();
  void ZeroCounts(const Rect& area);

  BandWorkers& bands_;
  std::unique_ptr<uint16_t[]> counts_;  ///< One for each byte of the frame, while the sums are counts.
  size_t countCount_ = 0;
  std::vector<float> sums_;           ///< Likewise, once they are not.
  std::vector<uint32_t> rowWeights_;  ///< The weight added to each row, while the sums are counts.
  /// A pixel of each row, in the byte order of the frame. The counts leave out the row's weight times it, modulo 2^16:
  /// the sums never exceed 16 bits, so adding it back makes them exact. Pixels that show it cost no work to add.
  std::vector<uint32_t> rowBackgrounds_;
  /// For each row, whether the first add that waits takes its background from its frame: it had no weight before.
  std::vector<uint8_t> takesBackground_;
  std::vector<WaitingAdd> waiting_;
  Rect waitingRows_;                ///< All that the adds that wait cover.
  bool backgroundsLeftOut_ = true;  ///< False once the backgrounds are 0, until the next `Clear`.
  bool counting_ = true;
  Rect bounds_;
  Rect summed_;  ///< All that is not zero.
};

}  // namespace dioramix::raster
