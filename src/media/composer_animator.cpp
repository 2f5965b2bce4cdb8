/*
 * Draws a stack of layers into the frame, into target textures, or both, and presents the layers'
 * properties as its own. Tick and Render decide when to draw; changes gather in the layers and in
 * the composer's dirty flag, and are cleared once no target texture lacked a surface. Property
 * calls go to the layers first, starting with the current one, and then to the base class. The ids
 * that select the current layer bypass the layers.
 */
#include "media/composer_animator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "scene/objects/texture.h"
#include "scene/raster_device.h"

namespace dioramix {
namespace {

constexpr std::array kLayerIndexIds{"lays"_cc, "turl"_cc, "coll"_cc, "texl"_cc};
// GetPropertyId takes the indices below this count for the composer's own, so it has to match the
// rows that Properties puts first.
constexpr auto kOwnPropertyCount = static_cast<int32_t>(kLayerIndexIds.size());
constexpr int32_t kMinFrameSide = 4;

bool IsLayerIndexId(FourCC id) {
  return std::find(kLayerIndexIds.begin(), kLayerIndexIds.end(), id) != kLayerIndexIds.end();
}

}  // namespace

PropertyRows KLRComposerAnimator::Properties() {
  PropertyRows rows;
  // All four ids read and write the same field, so setting one changes what the others give.
  for (const FourCC id : kLayerIndexIds) rows.push_back(Row::Value<int32_t>(id, &Self::currentLayer_));
  rows.push_back(Row::Value<int32_t>("dirt"_cc, &Self::HasChanged, nullptr).Hidden());
  return rows;
}

void KLRComposerAnimator::AddLayer(std::unique_ptr<ComposerLayer> layer) {
  if (layer) layers_.push_back(std::move(layer));
}

void KLRComposerAnimator::SetSource(std::string_view name, Source source) {
  sources_.insert_or_assign(std::string(name), std::move(source));
}

const KLRComposerAnimator::Source* KLRComposerAnimator::FindSource(std::string_view name) const {
  const auto found = sources_.find(name);
  // Points into `sources_`: ClearChildren leaves it dangling, and SetSource for the same name
  // changes what it shows.
  return found == sources_.end() ? nullptr : &found->second;
}

void KLRComposerAnimator::ClearChildren() {
  layers_.clear();
  sources_.clear();
  Base::ClearChildren();
}

// ---- Drawing

bool KLRComposerAnimator::HasChanged() const {
  const auto isChanged = [](const auto& layer) { return layer->IsChanged(); };
  // An invisible composer reports no change, but its flags stay set, so the change shows up once
  // it is visible again.
  return IsVisible() && (IsDirty() || std::any_of(layers_.rbegin(), layers_.rend(), isChanged));
}

void KLRComposerAnimator::SetDirty(bool on) {
  Base::SetDirty(on);
  // Only clearing reaches the layers; setting marks just the composer, which is enough for
  // HasChanged.
  if (!on) std::for_each(layers_.rbegin(), layers_.rend(), [](const auto& layer) { layer->SetChanged(false); });
}

bool KLRComposerAnimator::DrawsIntoFrame() const {
  return TestFlag(Flags<TimeFlag>{TimeFlag::PreAnimator, TimeFlag::PostAnimator});
}

bool KLRComposerAnimator::Tick(IRasterDevice* device, float parentTime) {
  // A composer that draws into the frame does not draw here but only reports whether there is
  // something new; the drawing is left to Render.
  return DrawsIntoFrame() ? HasChanged() : Render(device, parentTime, FramePass::Animate);
}

bool KLRComposerAnimator::Render(IRasterDevice* device, float parentTime, FramePass pass) {
  if (IsStopped()) return false;
  if (!IsVisible()) return Base::Render(device, parentTime, pass);

  const SurfaceDesc* frame = device ? device->GetSurfaceDesc() : nullptr;
  // A frame of 3 by 100 is refused as a missing one is, and then the base class does not run
  // either.
  if (!frame || frame->width < kMinFrameSide || frame->height < kMinFrameSide) return false;
  // Set anew on each call and before any layer draws, so that the entry describes the frame of
  // this device.
  SetSource(kBackScreen, {.surface = *frame});

  // Has to be read before DrawTargets, which may clear the flags it depends on.
  const bool changed = HasChanged();
  // The frame is drawn on each call, changed or not; the targets below are drawn only after a
  // change.
  if (DrawsIntoFrame()) DrawLayers(*frame, /*isFrame=*/true);
  const bool drawn = changed && DrawTargets();
  SetFlag(TimeFlag::Animated, true);
  // The base class comes first because || would otherwise skip it whenever a target was drawn.
  return Base::Render(device, parentTime, pass) || drawn;
}

bool KLRComposerAnimator::DrawTargets() {
  bool drawn = false;
  bool complete = true;
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    const ComPtr<KLRTexture> texture = GetTargetAs<KLRTexture>(i);
    // Targets of another kind are passed over and do not count as incomplete.
    if (!texture) continue;
    if (const SurfaceDesc* pixels = texture->GetSurfaceDesc()) {
      DrawLayers(*pixels, /*isFrame=*/false);
      texture->SetDirty(true);
      drawn = true;
    } else {
      // A texture without a surface yet keeps the composer dirty, so a later Render tries again.
      // That draws the finished targets again too.
      complete = false;
    }
  }
  if (complete) SetDirty(false);
  return drawn;
}

void KLRComposerAnimator::DrawLayers(const SurfaceDesc& surface, bool isFrame) {
  for (const auto& layer : layers_) layer->Draw(surface, isFrame);
}

// ---- Properties

ComposerLayer* KLRComposerAnimator::GetCurrentLayer() const {
  // A negative index turns into a huge unsigned one in this comparison and so gives null as well.
  return currentLayer_ < layers_.size() ? layers_[currentLayer_].get() : nullptr;
}

template <class Answers>
ComposerLayer* KLRComposerAnimator::FindLayer(FourCC id, Answers answers) const {
  // These ids choose the layer, so no layer may answer for them; otherwise the selection could not
  // be changed from outside.
  if (IsLayerIndexId(id)) return nullptr;
  const size_t first = GetCurrentLayer() ? currentLayer_ : 0;
  for (size_t i = 0; i < layers_.size(); ++i) {
    // Goes round once from the current layer: with three layers and 2 current, the order is 2, 0,
    // 1. Without layers the loop does not run, so there is no division by zero.
    ComposerLayer& layer = *layers_[(first + i) % layers_.size()];
    if (answers(layer)) return &layer;
  }
  return nullptr;
}

int32_t KLRComposerAnimator::GetPropertyCount() {
  ComposerLayer* layer = GetCurrentLayer();
  return Base::GetPropertyCount() + (layer ? layer->GetPropertyCount() : 0);
}

FourCC KLRComposerAnimator::GetPropertyId(int32_t index) {
  ComposerLayer* layer = GetCurrentLayer();
  if (!layer || index < kOwnPropertyCount) return Base::GetPropertyId(index);
  const int32_t count = layer->GetPropertyCount();
  const int32_t indexInLayer = index - kOwnPropertyCount;
  // The layer's properties sit between the composer's own and the rest of the base's. If the layer
  // has 3, index 5 is its property 1, and index 7 becomes the base's 4.
  return indexInLayer < count ? layer->GetPropertyId(indexInLayer) : Base::GetPropertyId(index - count);
}

PropertyTypeCode KLRComposerAnimator::GetPropertyType(FourCC id) {
  ComposerLayer* found = FindLayer(id, [id](ComposerLayer& layer) { return layer.GetPropertyType(id) != kNoProperty; });
  return found ? found->GetPropertyType(id) : Base::GetPropertyType(id);
}

int32_t KLRComposerAnimator::GetPropertySize(FourCC id, bool largest) {
  ComposerLayer* found = FindLayer(id, [id](ComposerLayer& layer) { return layer.HasProperty(id); });
  // `largest` matters to the base class alone; a layer is asked without it.
  return found ? found->GetPropertySize(id) : Base::GetPropertySize(id, largest);
}

bool KLRComposerAnimator::HasProperty(FourCC id, bool fixedOnly) {
  return FindLayer(id, [id](ComposerLayer& layer) { return layer.HasProperty(id); }) ||
         Base::HasProperty(id, fixedOnly);
}

bool KLRComposerAnimator::GetProperty(FourCC id, Bytes out) {
  // The test is the read itself: the first layer that succeeds has filled `out`, and the search
  // ends there.
  return FindLayer(id, [&](ComposerLayer& layer) { return layer.GetProperty(id, out); }) || Base::GetProperty(id, out);
}

bool KLRComposerAnimator::SetProperty(FourCC id, ConstBytes value) {
  // The first layer that accepts the value keeps it and the others are left alone. If none accepts
  // it, the composer's own properties get their turn.
  return FindLayer(id, [&](ComposerLayer& layer) { return layer.SetProperty(id, value); }) ||
         Base::SetProperty(id, value);
}

}  // namespace dioramix
