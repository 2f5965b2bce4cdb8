#include "scene/render/edge_pass.h"

#include <algorithm>
#include <array>
#include <optional>

#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/render/mesh_style.h"

namespace dioramix {
namespace {

constexpr Point3 kSelectedInstanceColor{0, 0.99f, 0.99f};
constexpr Point3 kSelectedMaterialColor{0, 0.2f, 0.6f};
constexpr float kPercent = 0.01f;

/// Edges of one material on their way to the device.
class EdgeBatch {
 public:
  EdgeBatch(const RenderContext& context, bool withCorners) : context_(context), withCorners_(withCorners) {}

  /// `corners` may be null; `face` says whose normals and texture coordinates to take from it.
  void Add(const KLREdge& edge, const KLREdgeAttrs* corners, uint32_t face) {
    if (count_ == positions_.size()) Flush();
    Put(positions_, edge.vertexA, edge.vertexB);
    if (corners) {
      const bool first = face == edge.face0;
      Put(normals_, first ? corners->n0a : corners->n1a, first ? corners->n0b : corners->n1b);
      Put(texCoords_, first ? corners->t0a : corners->t1a, first ? corners->t0b : corners->t1b);
    }
    count_ += 2;
  }

  void Flush() {
    if (count_ == 0) return;
    if (withCorners_) {
      context_.device.DrawEdges(Filled(positions_), Filled(normals_), Filled(texCoords_));
    } else {
      context_.device.DrawEdgeIndices(Filled(positions_));
    }
    context_.stats.edgesDrawn += count_ / 2;
    count_ = 0;
  }

 private:
  static constexpr size_t kMaxEdges = 16;
  using Ends = std::array<uint32_t, 2 * kMaxEdges>;

  void Put(Ends& ends, uint32_t a, uint32_t b) const {
    ends[count_] = a;
    ends[count_ + 1] = b;
  }
  IRasterDevice::Indices Filled(const Ends& ends) const { return {ends.data(), count_}; }

  const RenderContext& context_;
  bool withCorners_;
  Ends positions_{};
  Ends normals_{};
  Ends texCoords_{};
  uint32_t count_ = 0;
};

class EdgePass {
 public:
  EdgePass(const RenderContext& context, const KLRInstance3d& instance, const KLRGeometry3d& geometry, uint32_t effects)
      : context_(context),
        device_(context.device),
        instance_(instance),
        geometry_(geometry),
        faceCount_(geometry.GetMesh().FaceCount()),
        vertexCount_(geometry.GetMesh().VertexCount()),
        effects_(effects),
        style_(context.settings.drawAllEdges ? EdgeStyle::AllEdges : EdgeStyle{instance.GetEdgeFlag()}),
        prelit_(instance.TestFlag(InstanceFlag::Prelit)),
        wired_(style_ == EdgeStyle::AllEdges || style_ == EdgeStyle::SharpEdges || style_ == EdgeStyle::Outline) {
    if (!prelit_ && !wired_) faceMaterials_ = FaceMaterialsOf(geometry.GetMesh());
  }

  bool IsWanted() const {
    if (prelit_ || style_ == EdgeStyle::AllEdges || style_ == EdgeStyle::SharpEdges) return true;
    if (context_.settings.drawSelection && instance_.IsSelected()) return true;
    return context_.AntiAliases() && context_.quality.AffordsAntiAlias() && instance_.IsAntiAliased();
  }

  void Draw(const KLREdgeTable& table) {
    Begin();
    const std::span<const KLREdge> edges = table.GetEdges();
    const std::span<const KLREdgeAttrs> attributes = table.GetAttributes();
    const bool withCorners = attributes.size() == edges.size();
    EdgeBatch batch(context_, withCorners);
    std::optional<uint32_t> currentMaterial;

    const auto draw = [&](size_t i, uint32_t face) {
      if (const uint32_t material = MaterialOf(face); material != currentMaterial) {
        batch.Flush();
        if (!wired_) SwitchToMaterial(MaterialAt(instance_, material));
        currentMaterial = material;
      }
      batch.Add(edges[i], withCorners ? &attributes[i] : nullptr, face);
    };
    if (IsChosenByFacing(table, withCorners)) {
      ChooseByFacing(edges, withCorners, draw);
    } else {
      for (size_t i = 0; i < edges.size(); ++i) {
        const uint32_t face = ShownFace(edges[i], withCorners ? &attributes[i] : nullptr);
        if (face != kNoIndex) draw(i, face);
      }
    }
    batch.Flush();
    End();
  }

 private:
  void Begin() {
    if (prelit_) {
      const bool ownColor = instance_.TestFlag(InstanceFlag::OwnPreliteColor);
      device_.SetOpacity(1);
      SetFlatColor(ownColor ? instance_.GetPreliteColour() : context_.settings.preliteColor);
      if (!instance_.IsDrawn()) device_.SetZBuffer(false);
    }
    if (!geometry_.GetBackFaceCull() && context_.settings.fillSurfaces) {
      device_.ClassifyFaces(geometry_.GetMesh().positionIndices);
    }
    device_.SetFillMode(false);
    if (wired_) SetFlatColor(instance_.GetWcol());
    faces_ = device_.GetFaceFlags();
  }

  void End() {
    device_.SetFillMode(true);
    device_.SetZBuffer(true);
    device_.EndEdges();
  }

  /// The face whose look the edge is drawn in, or kNoIndex to leave the edge out.
  uint32_t ShownFace(const KLREdge& edge, const KLREdgeAttrs* corners) const {
    if (!IsInRange(edge)) return kNoIndex;
    const uint32_t otherFace = edge.IsOpen() ? edge.face0 : edge.face1;
    if (style_ == EdgeStyle::AllEdges) return otherFace;
    if (style_ == EdgeStyle::SharpEdges && corners && !corners->coplanar) return otherFace;

    const bool away = faces_.FacesAway(edge.face0);
    const bool otherAway = edge.IsOpen() ? MissingFaceIsAway(away) : faces_.FacesAway(edge.face1);
    if (away != otherAway) return away ? otherFace : edge.face0;
    if (away) return kNoIndex;

    const bool bordersMaterials =
        !geometry_.TestFlag(GeometryFlag::NoAAMaterials) && MaterialOf(edge.face0) != MaterialOf(otherFace);
    // Despite its name, NoAACreases has every inner edge drawn. Stored scenes rely on it.
    const bool creased = geometry_.TestFlag(GeometryFlag::NoAACreases) || (edge.normalSeam && corners);
    return bordersMaterials || creased ? edge.face0 : kNoIndex;
  }

  /// Whether ChooseByFacing gives what ShownFace would: every edge of the table is in range, each face it names has a
  /// facing flag, and the style leaves no edge to the corner records alone.
  bool IsChosenByFacing(const KLREdgeTable& table, bool withCorners) const {
    const bool styleDecides = style_ == EdgeStyle::AllEdges || (style_ == EdgeStyle::SharpEdges && withCorners);
    return !styleDecides && table.GetFaceCount() <= faceCount_ && table.GetVertexCount() <= vertexCount_ &&
           faceCount_ <= faces_.bits.size() * 8;
  }

  /// ShownFace for a table that IsChosenByFacing, calling `draw(edge number, face)` for each shown edge in order. The
  /// facing of a face is as good as random, so a chunk of edges is chosen without a branch first, then drawn.
  template <class Draw>
  void ChooseByFacing(std::span<const KLREdge> edges, bool withCorners, Draw&& draw) const {
    constexpr size_t kChunk = 256;
    std::array<uint32_t, kChunk> chosen;
    std::array<uint32_t, kChunk> shownFaces;
    const uint8_t* bits = faces_.bits.data();
    const auto away = [bits](uint32_t face) -> uint32_t { return (bits[face / 8] >> (face % 8)) & 1; };
    // MissingFaceIsAway(away) as (away & keep) ^ flip.
    const uint32_t keep = geometry_.TestFlag(GeometryFlag::NoAAOpenEdges) || !geometry_.GetBackFaceCull();
    const uint32_t flip = !geometry_.TestFlag(GeometryFlag::NoAAOpenEdges);
    const bool bordersCount = !faceMaterials_.empty() && !geometry_.TestFlag(GeometryFlag::NoAAMaterials);
    const uint32_t* materials = bordersCount ? faceMaterials_.data() : nullptr;
    const uint32_t allCreased = geometry_.TestFlag(GeometryFlag::NoAACreases);
    const uint32_t seams = withCorners;

    for (size_t start = 0; start < edges.size(); start += kChunk) {
      const size_t end = std::min(edges.size(), start + kChunk);
      uint32_t count = 0;
      for (size_t i = start; i < end; ++i) {
        const KLREdge& edge = edges[i];
        const uint32_t open = edge.IsOpen();
        const uint32_t otherFace = open ? edge.face0 : edge.face1;
        const uint32_t faceAway = away(edge.face0);
        const uint32_t missingAway = (faceAway & keep) ^ flip;
        const uint32_t otherAway = (away(otherFace) & (open - 1)) | (missingAway & (0 - open));
        uint32_t inner = allCreased | (edge.normalSeam & seams);
        if (materials) inner |= materials[edge.face0] != materials[otherFace];
        chosen[count] = static_cast<uint32_t>(i);
        shownFaces[count] = faceAway ? otherFace : edge.face0;
        count += (faceAway ^ otherAway) | (~faceAway & inner & 1);
      }
      for (uint32_t j = 0; j < count; ++j) draw(chosen[j], shownFaces[j]);
    }
  }

  /// The table may be older than the mesh, and quads enter their own numbers as faces.
  bool IsInRange(const KLREdge& edge) const {
    return edge.face0 < faceCount_ && (edge.IsOpen() || edge.face1 < faceCount_) &&
           std::max(edge.vertexA, edge.vertexB) < vertexCount_;
  }

  /// An open edge is a silhouette whenever its one face can be seen, unless the geometry says otherwise.
  bool MissingFaceIsAway(bool faceIsAway) const {
    if (geometry_.TestFlag(GeometryFlag::NoAAOpenEdges)) return faceIsAway;
    return geometry_.GetBackFaceCull() || !faceIsAway;
  }

  uint32_t MaterialOf(uint32_t face) const { return faceMaterials_.empty() ? 0 : faceMaterials_[face]; }

  void SwitchToMaterial(KLRMaterial* material) {
    const bool selected = instance_.IsSelected() || (material && material->IsSelected());
    std::optional<float> bias;
    if (context_.settings.drawSelection && selected) {
      SetFlatColor(instance_.IsSelected() ? kSelectedInstanceColor : kSelectedMaterialColor);
    } else if (material && !prelit_) {
      if (material->GetEdgeBias() != KLRMaterial::kDefaultEdgeBias) {
        bias = static_cast<float>(material->GetEdgeBias()) * kPercent;
      }
      SetRenderModeOf(context_, material);
      device_.SetState(RasterState::Effects, effects_);
      // Squared, since the line lies over a surface that is already there.
      const float opacity = instance_.GetOpacity() * material->GetOpacity();
      ApplyMaterial(context_, *material, opacity * opacity);
      device_.CommitState();
    }
    SetEdgeBias(bias);
  }

  /// Nothing means the scene's.
  void SetEdgeBias(std::optional<float> materialBias) {
    if (!materialBias && !hasMaterialBias_) return;
    const float sceneBias = context_.settings.edgeBias;
    device_.SetEdgeBias(materialBias.value_or(sceneBias == RenderSettings::kNoEdgeBias ? 1 : sceneBias));
    device_.SetState(RasterState::EdgeBiasMode, 0);
    hasMaterialBias_ = materialBias.has_value();
  }

  void SetFlatColor(const Point3& color) {
    device_.SetColor(color);
    device_.SetRenderMode(RenderMode::Flat);
  }

  const RenderContext& context_;
  IRasterDevice& device_;
  const KLRInstance3d& instance_;
  const KLRGeometry3d& geometry_;
  uint32_t faceCount_;
  uint32_t vertexCount_;
  uint32_t effects_;
  EdgeStyle style_;
  bool prelit_;
  bool wired_;                               ///< Drawn in the wire colour.
  std::span<const uint32_t> faceMaterials_;  ///< Empty while all edges have one colour.
  FaceFlags faces_;
  bool hasMaterialBias_ = false;
};

}  // namespace

void DrawEdgePass(const RenderContext& context, const KLRInstance3d& instance, const KLRGeometry3d& geometry,
                  uint32_t effects) {
  const KLREdgeTable* table = geometry.GetEdgeTable();
  if (!table || !context.IsVisible()) return;

  EdgePass pass(context, instance, geometry, effects);
  if (pass.IsWanted()) pass.Draw(*table);
}

}  // namespace dioramix
