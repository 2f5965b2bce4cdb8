#pragma once

#include <optional>
#include <span>

#include "foundation/matrix34.h"
#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/clipping.h"
#include "outside/rasterizer/shading.h"
#include "outside/rasterizer/vertex_records.h"

namespace dioramix::raster {

/// The arrays of the object being drawn. Each is transformed once, when a draw first needs it.
class CurrentObject {
 public:
  void SetPositions(std::span<const Point3> positions) { positions_.Set(positions); }
  void SetNormals(std::span<const Point3> normals) { normals_.Set(normals); }
  void SetTexCoords(std::span<const Point3> texCoords) { texCoords_.Set(texCoords); }
  /// From object space to view space.
  void SetTransform(const Matrix34& toView);
  void SetProjection(const Projection& projection);

  bool HasPositions() const { return !positions_.source.empty(); }
  bool HasTexCoords() const { return !texCoords_.source.empty(); }
  const Projection& GetProjection() const { return projection_; }
  /// From object space to q space.
  const Matrix34& ToQ() const { return toQ_; }
  Point3 GetPosition(uint32_t index) const { return positions_.source[index]; }
  /// The records that a draw may make, at most.
  size_t CountRecords() const { return positions_.source.size() + normals_.source.size() + texCoords_.source.size(); }

  /// Whether the front faces turn clockwise on the screen.
  bool FrontIsClockwise() const { return frontIsClockwise_; }

  /// The positions, and the attributes that `shading` reads.
  ScreenMesh GetMesh(const Shading& shading);

  /// A corner of `mesh` as clipping wants it; nothing if it is invalid.
  std::optional<ClipVertex> GetCorner(const ScreenMesh& mesh, const CornerIndices& corners, size_t corner) const;

  /// The bands read the records made so far until they are done with `ticket`: new records go elsewhere till then.
  void KeepRecords(BandWorkers::Ticket ticket);

  explicit CurrentObject(const BandWorkers& bands) : bands_(bands) {}

 private:
  /// As many buffers as tasks may be in hand, and one more to write.
  static constexpr size_t kBuffers = BandWorkers::kQueueLength + 1;

  struct Array {
    std::span<const Point3> source;
    RecordBuffer buffers[kBuffers];
    /// For each buffer, the task that reads it, plus one; 0 for none.
    BandWorkers::Ticket readers[kBuffers] = {};
    size_t current = 0;  ///< The buffer that holds the records.
    std::optional<Records> records;

    void Set(std::span<const Point3> points) {
      source = points;
      records.reset();
    }

    /// `transform(source, out)` runs unless the records are up to date.
    template <class Transform>
    Records Get(const BandWorkers& bands, Transform transform) {
      if (!records) {
        // The bands are looked at only if the first buffer may still be read, as they were last found: mostly it is
        // free.
        current = 0;
        BandWorkers::Ticket done = bands.FoundDoneBefore();
        if (readers[0] > done) done = bands.DoneBefore();
        while (readers[current] > done) current = (current + 1) % kBuffers;
        readers[current] = 0;
        records = buffers[current].Fill(source.size(), [&](VertexRecord* out) { transform(source, out); });
      }
      return *records;
    }

    void Keep(BandWorkers::Ticket ticket) {
      if (records) readers[current] = ticket + 1;
    }
  };

  const BandWorkers& bands_;

  Array positions_;
  Array normals_;
  Array texCoords_;
  Matrix34 toView_ = Matrix34::Identity();
  bool mirrors_ = false;  ///< Whether `toView_` mirrors.
  Matrix34 toQ_ = Matrix34::Identity();
  Projection projection_;
  bool frontIsClockwise_ = false;
};

}  // namespace dioramix::raster
