#include "scene/render/list_painter.h"

#include <optional>

#include "scene/render/invalid_area.h"
#include "scene/render/label_painter.h"
#include "scene/render/mesh_painter.h"

namespace dioramix {
namespace {

using Ranks = std::span<const DisplayList::Rank>;

enum class Sweep { Opaque, Translucent, Labels };

/// The translucent flag is that of the instance's last drawing, so it lags a change by one frame.
Sweep SweepOf(const KLRInstance3d& instance) {
  if (instance.GetLayer2d()) return Sweep::Labels;
  return instance.IsTranslucent() ? Sweep::Translucent : Sweep::Opaque;
}

class ListPainter {
 public:
  ListPainter(RenderContext& context, const DisplayList& list)
      : context_(context), list_(list), clip_(context.device.GetClipRect()) {}

  Rect Draw() {
    for (Ranks remaining = list_.GetRanks(); !remaining.empty();) DrawLayer(list_.TakeTopLayer(remaining));
    return drawn_.Get().value_or(Rect{});
  }

 private:
  void DrawLayer(Ranks layer) {
    if (!context_.IsVisible()) {
      DrawSweep(layer, std::nullopt);
    } else if (DrawSweep(layer, Sweep::Opaque)) {
      DrawSweep(layer, Sweep::Translucent);
      DrawSweep(layer, Sweep::Labels);
    }
  }

  /// Draws the entries of that sweep, or all of them. Answers whether any belong to another.
  bool DrawSweep(Ranks layer, std::optional<Sweep> sweep) {
    // Smoothed edges blend with what lies behind them. Without them, nearest first saves shading hidden pixels.
    const bool backToFront = context_.AntiAliases() || sweep == Sweep::Translucent;
    bool leftSome = false;
    for (size_t i = 0; i < layer.size(); ++i) {
      const DisplayListEntry& entry = list_[layer[backToFront ? i : layer.size() - 1 - i]];
      if (sweep && SweepOf(*entry.instance) != sweep) {
        leftSome = true;
      } else if (WithFringe(entry.screenRect).Overlaps(clip_) && DrawEntry(context_, entry)) {
        drawn_.Add(entry.screenRect);
      }
    }
    return leftSome;
  }

  RenderContext& context_;
  const DisplayList& list_;
  Rect clip_;
  RectUnion drawn_;
};

}  // namespace

bool DrawEntry(RenderContext& context, const DisplayListEntry& entry) {
  const KLRInstance3d& instance = *entry.instance;
  const bool shadow = context.pass == PassKind::Shadow;
  if (shadow && !instance.CastsShadow()) return true;

  if (const KLRGeometry3d* geometry = instance.GetGeometry()) return DrawMesh(context, entry, *geometry);
  if (instance.GetLayer2d() && !shadow) DrawLabel(context, entry, *instance.GetLayer2d());
  return true;
}

Rect DrawDisplayList(RenderContext& context, const DisplayList& list) { return ListPainter(context, list).Draw(); }

}  // namespace dioramix
