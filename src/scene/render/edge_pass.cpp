#include "scene/render/edge_pass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/render/mesh_style.h"

namespace dioramix {
namespace {

constexpr Point3 kSelectedInstanceColor{0, 0.99f, 0.99f};
constexpr Point3 kSelectedMaterialColor{0, 0.2f, 0.6f};
constexpr float kPercent = 0.01f;

/// The most edges that one draw hands the device.
constexpr size_t kMostEdgesPerDraw = 16;

/// The indices of an edge's two ends, in the look of one of its faces.
struct EdgeEnds {
  std::array<uint32_t, 2> positions, normals, texCoords;
};

/// `corners` may be null; `face` says whose normals and texture coordinates to take from it.
EdgeEnds EndsOf(const KLREdge& edge, const KLREdgeAttrs* corners, uint32_t face) {
  if (!corners) return {{edge.vertexA, edge.vertexB}, {}, {}};
  const bool first = face == edge.face0;
  return {{edge.vertexA, edge.vertexB},
          {first ? corners->n0a : corners->n1a, first ? corners->n0b : corners->n1b},
          {first ? corners->t0a : corners->t1a, first ? corners->t0b : corners->t1b}};
}

/// Hands the device edges that lie one after another, the ends of the normals and texture coordinates beside those of
/// the positions when `withCorners`.
void DrawEdgeRun(const RenderContext& context, bool withCorners, std::span<const uint32_t> positions,
                 std::span<const uint32_t> normals, std::span<const uint32_t> texCoords) {
  if (withCorners) {
    context.device.DrawEdges(positions, normals, texCoords);
  } else {
    context.device.DrawEdgeIndices(positions);
  }
  context.stats.edgesDrawn += static_cast<uint32_t>(positions.size() / 2);
}

/// Edges of one material on their way to the device.
class EdgeBatch {
 public:
  EdgeBatch(const RenderContext& context, bool withCorners) : context_(context), withCorners_(withCorners) {}

  void Add(const KLREdge& edge, const KLREdgeAttrs* corners, uint32_t face) {
    if (count_ == positions_.size()) Flush();
    const EdgeEnds ends = EndsOf(edge, corners, face);
    Put(positions_, ends.positions);
    if (corners) {
      Put(normals_, ends.normals);
      Put(texCoords_, ends.texCoords);
    }
    count_ += 2;
  }

  void Flush() {
    if (count_ == 0) return;
    DrawEdgeRun(context_, withCorners_, Filled(positions_), Filled(normals_), Filled(texCoords_));
    count_ = 0;
  }

 private:
  using Ends = std::array<uint32_t, 2 * kMostEdgesPerDraw>;

  void Put(Ends& ends, const std::array<uint32_t, 2>& pair) const {
    ends[count_] = pair[0];
    ends[count_ + 1] = pair[1];
  }
  IRasterDevice::Indices Filled(const Ends& ends) const { return {ends.data(), count_}; }

  const RenderContext& context_;
  bool withCorners_;
  Ends positions_{};
  Ends normals_{};
  Ends texCoords_{};
  uint32_t count_ = 0;
};

/// Everything besides facing that decides which edges of a table a pass shows, for edges that are all in range and a
/// style that leaves nothing to the corner records.
struct ChoiceRule {
  uint32_t faceCount = 0;
  uint32_t keep = 0;  ///< Whether the missing face of an open edge is away is (away & keep) ^ flip.
  uint32_t flip = 0;
  uint32_t allCreased = 0;
  uint32_t seams = 0;                   ///< The seam flags count.
  std::span<const uint32_t> materials;  ///< One for each face, or empty while borders between materials do not count.

  /// Bit 0 says whether `edge` is shown, and bit 1 whether in the look of its other face, for faces that `away(face)`
  /// answers 1 for when they are turned away. Without a branch, since it runs for every edge of every pass.
  template <class Away>
  uint32_t Decide(const KLREdge& edge, const Away& away) const {
    const uint32_t open = edge.IsOpen();
    const uint32_t otherFace = open ? edge.face0 : edge.face1;
    const uint32_t isAway = away(edge.face0);
    const uint32_t missingAway = (isAway & keep) ^ flip;
    const uint32_t otherAway = (away(otherFace) & (open - 1)) | (missingAway & (0 - open));
    uint32_t inner = allCreased | (edge.normalSeam & seams);
    if (!materials.empty()) inner |= materials[edge.face0] != materials[otherFace];
    const uint32_t shown = (isAway ^ otherAway) | (~isAway & inner & 1);
    return shown | (shown & isAway) << 1;
  }

  bool HasSameTerms(const ChoiceRule& other) const {
    return faceCount == other.faceCount && keep == other.keep && flip == other.flip && allCreased == other.allCreased &&
           seams == other.seams && std::ranges::equal(materials, other.materials);
  }
};

/// The ends of the edges that a choice shows, in order, as they are handed to the device: in runs of one material.
struct ShownEnds {
  struct Run {
    uint32_t material;
    uint32_t end;  ///< The edge after its last.
  };
  AccountedVector<uint32_t> positions, normals, texCoords;  ///< Two for each edge; the last two empty without corners.
  AccountedVector<Run> runs;
};

/// The edges of a table that the last pass showed and the facing it showed them for. The next pass under the same rule
/// decides again only the edges of the faces that turned since; the table drops it when its edges change.
///
/// It also keeps the ends of the shown edges as the device was handed them, which stay the same from pass to pass
/// while no face turns and the faces keep their materials.
class EdgeChoice final : public KLREdgeTableMemo {
 public:
  /// Brings the choice up to `faces`. Throws std::bad_alloc, leaving the choice unusable, when memory runs out.
  void Choose(const ChoiceRule& rule, std::span<const KLREdge> edges, const FaceFlags& faces) {
    ReadFacing(faces, rule.faceCount);
    if (!IsMadeUnder(rule)) {
      Adopt(rule);
      std::swap(away_, facing_);
      return DecideAll(edges);
    }
    size_t turned = 0;
    for (size_t word = 0; word < away_.size(); ++word) turned += std::popcount(away_[word] ^ facing_[word]);
    if (turned == 0) return;
    endsMade_ = false;
    if (turned > rule_.faceCount / kMostTurnedPerFace) {
      std::swap(away_, facing_);
      return DecideAll(edges);
    }
    if (faceEdges_.empty()) IndexFaces(edges);
    std::swap(away_, facing_);
    for (size_t word = 0; word < away_.size(); ++word) {
      for (uint64_t bits = away_[word] ^ facing_[word]; bits != 0; bits &= bits - 1) {
        const size_t face = word * 64 + std::countr_zero(bits);
        for (uint32_t k = faceStarts_[face]; k < faceStarts_[face + 1]; ++k) Redecide(edges, faceEdges_[k]);
      }
    }
  }

  /// The ends of the shown edges of `edges` with `attributes`, or none, the run of each edge taking the material of
  /// its face from `faceMaterials`, or 0 for all. Throws std::bad_alloc, leaving the choice unusable, when memory runs
  /// out.
  const ShownEnds& GetEnds(std::span<const KLREdge> edges, std::span<const KLREdgeAttrs> attributes,
                           std::span<const uint32_t> faceMaterials) {
    const bool withCorners = !attributes.empty();
    if (endsMade_ && endsWithCorners_ == withCorners && std::ranges::equal(endsMaterials_, faceMaterials)) {
      return ends_;
    }
    endsMade_ = false;
    ends_.positions.clear();
    ends_.normals.clear();
    ends_.texCoords.clear();
    ends_.runs.clear();
    uint32_t count = 0;
    ForEachShown(edges, [&](size_t i, uint32_t face) {
      const uint32_t material = faceMaterials.empty() ? 0 : faceMaterials[face];
      if (ends_.runs.empty() || ends_.runs.back().material != material) ends_.runs.push_back({material, count});
      const EdgeEnds ends = EndsOf(edges[i], withCorners ? &attributes[i] : nullptr, face);
      ends_.positions.insert(ends_.positions.end(), ends.positions.begin(), ends.positions.end());
      if (withCorners) {
        ends_.normals.insert(ends_.normals.end(), ends.normals.begin(), ends.normals.end());
        ends_.texCoords.insert(ends_.texCoords.end(), ends.texCoords.begin(), ends.texCoords.end());
      }
      ends_.runs.back().end = ++count;
    });
    endsMaterials_.assign(faceMaterials.begin(), faceMaterials.end());
    endsWithCorners_ = withCorners;
    endsMade_ = true;
    return ends_;
  }

 private:
  /// Calls `draw(edge number, face whose look it takes)` for each shown edge, in order.
  template <class Draw>
  void ForEachShown(std::span<const KLREdge> edges, Draw&& draw) const {
    for (size_t word = 0; word < shown_.size(); ++word) {
      for (uint64_t bits = shown_[word]; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        const size_t i = word * 64 + bit;
        const KLREdge& edge = edges[i];
        const bool other = ((inOtherLook_[word] >> bit) & 1) != 0 && !edge.IsOpen();
        draw(i, other ? edge.face1 : edge.face0);
      }
    }
  }

  /// Once more than one face in this many has turned, deciding every edge again is cheaper.
  static constexpr uint32_t kMostTurnedPerFace = 4;

  /// Keeps the flags of the first `faceCount` faces in facing_, one bit each.
  void ReadFacing(const FaceFlags& faces, uint32_t faceCount) {
    static_assert(std::endian::native == std::endian::little);
    facing_.assign((size_t{faceCount} + 63) / 64, 0);
    if (faceCount == 0) return;
    std::memcpy(facing_.data(), faces.bits.data(), (size_t{faceCount} + 7) / 8);
    if (faceCount % 64 != 0) facing_.back() &= ~uint64_t{0} >> (64 - faceCount % 64);
  }

  bool IsMadeUnder(const ChoiceRule& rule) const { return made_ && rule_.HasSameTerms(rule); }

  void Adopt(const ChoiceRule& rule) {
    made_ = false;
    if (rule_.faceCount != rule.faceCount) {
      faceStarts_.clear();
      faceEdges_.clear();
    }
    materials_.assign(rule.materials.begin(), rule.materials.end());
    rule_ = rule;
    rule_.materials = materials_;
  }

  uint32_t Decide(const KLREdge& edge) const {
    return rule_.Decide(edge, [this](uint32_t face) -> uint32_t { return (away_[face / 64] >> (face % 64)) & 1; });
  }

  void DecideAll(std::span<const KLREdge> edges) {
    endsMade_ = false;
    const size_t words = (edges.size() + 63) / 64;
    shown_.resize(words);
    inOtherLook_.resize(words);
    for (size_t word = 0; word < words; ++word) {
      uint64_t shown = 0;
      uint64_t inOtherLook = 0;
      const size_t end = std::min(edges.size(), word * 64 + 64);
      for (size_t i = word * 64; i < end; ++i) {
        const uint64_t decision = Decide(edges[i]);
        shown |= (decision & 1) << (i % 64);
        inOtherLook |= (decision >> 1) << (i % 64);
      }
      shown_[word] = shown;
      inOtherLook_[word] = inOtherLook;
    }
    made_ = true;
  }

  void Redecide(std::span<const KLREdge> edges, uint32_t i) {
    const uint64_t decision = Decide(edges[i]);
    const uint64_t bit = uint64_t{1} << (i % 64);
    shown_[i / 64] = (shown_[i / 64] & ~bit) | ((decision & 1) << (i % 64));
    inOtherLook_[i / 64] = (inOtherLook_[i / 64] & ~bit) | ((decision >> 1) << (i % 64));
  }

  /// Lists the edges of each face.
  void IndexFaces(std::span<const KLREdge> edges) {
    faceStarts_.assign(size_t{rule_.faceCount} + 1, 0);
    for (const KLREdge& edge : edges) {
      ++faceStarts_[edge.face0 + 1];
      if (!edge.IsOpen()) ++faceStarts_[edge.face1 + 1];
    }
    for (size_t face = 0; face < rule_.faceCount; ++face) faceStarts_[face + 1] += faceStarts_[face];
    faceEdges_.resize(faceStarts_.back());
    AccountedVector<uint32_t> next(faceStarts_.begin(), faceStarts_.end() - 1);
    for (uint32_t i = 0; i < edges.size(); ++i) {
      faceEdges_[next[edges[i].face0]++] = i;
      if (!edges[i].IsOpen()) faceEdges_[next[edges[i].face1]++] = i;
    }
  }

  bool made_ = false;  ///< The bits below hold a choice under the rule.
  ChoiceRule rule_;    ///< Its materials are those below.
  AccountedVector<uint32_t> materials_;
  AccountedVector<uint64_t> away_;         ///< The facing the choice was made for, a bit for each face.
  AccountedVector<uint64_t> facing_;       ///< The facing of this pass while it is read.
  AccountedVector<uint64_t> shown_;        ///< A bit for each edge.
  AccountedVector<uint64_t> inOtherLook_;  ///< A bit for each edge shown in the look of its face1.
  AccountedVector<uint32_t>
      faceStarts_;  ///< Where the edges of each face begin in faceEdges_; empty until a face turns.
  AccountedVector<uint32_t> faceEdges_;
  bool endsMade_ = false;  ///< ends_ holds the ends of the edges shown now, with the materials and corners below.
  ShownEnds ends_;
  AccountedVector<uint32_t> endsMaterials_;
  bool endsWithCorners_ = false;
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
    const bool withCorners = table.GetAttributes().size() == table.GetEdges().size();
    const ChoiceRule rule = MakeRule(withCorners);
    if (!IsChosenByFacing(table, withCorners) || !DrawChosenByFacing(table, rule, withCorners)) {
      DrawEachShown(table, rule, withCorners);
    }
    End();
  }

 private:
  /// Decides edge by edge what ShownFace shows, and draws it in batches.
  void DrawEachShown(const KLREdgeTable& table, const ChoiceRule& rule, bool withCorners) {
    const std::span<const KLREdge> edges = table.GetEdges();
    const std::span<const KLREdgeAttrs> attributes = table.GetAttributes();
    EdgeBatch batch(context_, withCorners);
    std::optional<uint32_t> currentMaterial;
    std::optional<KLRMaterial*> currentLook;

    const auto draw = [&](size_t i, uint32_t face) {
      if (const uint32_t material = MaterialOf(face); material != currentMaterial) {
        currentMaterial = material;
        // Slots that hold the same material, or none, draw alike.
        if (KLRMaterial* const look = MaterialAt(instance_, material); look != currentLook) {
          batch.Flush();
          if (!wired_) SwitchToMaterial(look);
          currentLook = look;
        }
      }
      batch.Add(edges[i], withCorners ? &attributes[i] : nullptr, face);
    };
    const auto drawShown = [&](const auto& away) {
      for (size_t i = 0; i < edges.size(); ++i) {
        const uint32_t face = ShownFace(rule, away, edges[i], withCorners ? &attributes[i] : nullptr);
        if (face != kNoIndex) draw(i, face);
      }
    };
    // A face in range has a flag unless the device flagged fewer faces than the mesh has.
    if (faceCount_ <= faces_.bits.size() * 8) {
      drawShown([this](uint32_t face) -> uint32_t { return (faces_.bits[face / 8] >> (face % 8)) & 1; });
    } else {
      drawShown([this](uint32_t face) -> uint32_t { return faces_.FacesAway(face); });
    }
    batch.Flush();
  }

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

  /// The face whose look the edge is drawn in, or kNoIndex to leave the edge out. `away` is as for ChoiceRule::Decide.
  template <class Away>
  uint32_t ShownFace(const ChoiceRule& rule, const Away& away, const KLREdge& edge, const KLREdgeAttrs* corners) const {
    if (!IsInRange(edge)) return kNoIndex;
    const uint32_t otherFace = edge.IsOpen() ? edge.face0 : edge.face1;
    if (style_ == EdgeStyle::AllEdges) return otherFace;
    if (style_ == EdgeStyle::SharpEdges && corners && !corners->coplanar) return otherFace;

    const uint32_t decision = rule.Decide(edge, away);
    if ((decision & 1) == 0) return kNoIndex;
    return (decision & 2) != 0 ? otherFace : edge.face0;
  }

  /// What decides the edges besides their faces' facing, which ShownFace and ChooseByFacing share.
  ChoiceRule MakeRule(bool withCorners) const {
    const bool noOpenEdges = geometry_.TestFlag(GeometryFlag::NoAAOpenEdges);
    const bool bordersCount = !faceMaterials_.empty() && !geometry_.TestFlag(GeometryFlag::NoAAMaterials);
    // An open edge is a silhouette whenever its one face can be seen, unless the geometry says otherwise.
    return {
        .faceCount = faceCount_,
        .keep = noOpenEdges || !geometry_.GetBackFaceCull(),
        .flip = !noOpenEdges,
        // Despite its name, NoAACreases has every inner edge drawn. Stored scenes rely on it.
        .allCreased = geometry_.TestFlag(GeometryFlag::NoAACreases),
        .seams = withCorners,
        .materials = bordersCount ? faceMaterials_ : std::span<const uint32_t>{},
    };
  }

  /// Whether ChooseByFacing gives what ShownFace would: every edge of the table is in range, each face it names has a
  /// facing flag, and the style leaves no edge to the corner records alone.
  bool IsChosenByFacing(const KLREdgeTable& table, bool withCorners) const {
    const bool styleDecides = style_ == EdgeStyle::AllEdges || (style_ == EdgeStyle::SharpEdges && withCorners);
    return !styleDecides && table.GetFaceCount() <= faceCount_ && table.GetVertexCount() <= vertexCount_ &&
           faceCount_ <= faces_.bits.size() * 8;
  }

  /// Draws what ShownFace shows of a table that IsChosenByFacing, as the batches of Draw would; false, having drawn
  /// nothing, when memory runs out.
  bool DrawChosenByFacing(const KLREdgeTable& table, const ChoiceRule& rule, bool withCorners) {
    auto* choice = dynamic_cast<EdgeChoice*>(table.GetMemo());
    const ShownEnds* shown = nullptr;
    try {
      if (!choice) {
        auto made = std::make_unique<EdgeChoice>();
        choice = made.get();
        table.KeepMemo(std::move(made));
      }
      choice->Choose(rule, table.GetEdges(), faces_);
      shown = &choice->GetEnds(table.GetEdges(), withCorners ? table.GetAttributes() : std::span<const KLREdgeAttrs>{},
                               faceMaterials_);
    } catch (const std::bad_alloc&) {
      table.KeepMemo(nullptr);
      return false;
    }
    DrawShownEnds(*shown, withCorners);
    return true;
  }

  /// Each run in its material, in draws of up to kMostEdgesPerDraw from its start. Runs one after another whose slots
  /// hold the same material, or none, draw alike and are drawn as one.
  void DrawShownEnds(const ShownEnds& shown, bool withCorners) {
    const auto pairs = [](const AccountedVector<uint32_t>& ends, size_t first, size_t count) {
      return ends.empty() ? std::span<const uint32_t>{} : std::span(ends).subspan(2 * first, 2 * count);
    };
    size_t first = 0;
    for (auto run = shown.runs.begin(); run != shown.runs.end();) {
      KLRMaterial* const look = MaterialAt(instance_, run->material);
      const auto next = std::find_if(run + 1, shown.runs.end(), [&](const ShownEnds::Run& later) {
        return MaterialAt(instance_, later.material) != look;
      });
      const size_t end = (next - 1)->end;
      if (!wired_) SwitchToMaterial(look);
      for (; first < end; first += kMostEdgesPerDraw) {
        const size_t count = std::min<size_t>(kMostEdgesPerDraw, end - first);
        DrawEdgeRun(context_, withCorners, pairs(shown.positions, first, count), pairs(shown.normals, first, count),
                    pairs(shown.texCoords, first, count));
      }
      first = end;
      run = next;
    }
  }

  /// The table may be older than the mesh, and quads enter their own numbers as faces.
  bool IsInRange(const KLREdge& edge) const {
    return edge.face0 < faceCount_ && (edge.IsOpen() || edge.face1 < faceCount_) &&
           std::max(edge.vertexA, edge.vertexB) < vertexCount_;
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
