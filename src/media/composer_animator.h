#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/base_animator.h"
#include "imaging/rasterizer_interface.h"
#include "media/composer_layer.h"

namespace dioramix {

/// Has a stack of layers draw into its target textures whenever it or one of them has changed. As a pre- or
/// post-animator it also has them draw into every frame.
///
/// Properties: 'lays', 'turl', 'coll' and 'texl' are four names for the index of the current layer. Any other id is
/// offered to the layers, from the current one round, before the base class sees it.
class KLRComposerAnimator : public Component<KLRComposerAnimator, KLRBaseAnimator> {
 public:
  static constexpr Guid kId = class_id::kComposerAnimator;
  static constexpr FourCC kTypeCode = "comp"_cc;
  static PropertyRows Properties();

  /// The source that shows the frame. Its pixels are good only while the layers draw.
  static constexpr std::string_view kBackScreen = "BackScreen";

  /// A picture that layers may draw from.
  struct Source {
    SurfaceDesc surface;
    ComPtr<IRasterizer> owner;  ///< Null for borrowed pixels.
  };

  /// The new layer draws last. Null is ignored.
  void AddLayer(std::unique_ptr<ComposerLayer> layer);

  /// Replaces the source of exactly that name.
  void SetSource(std::string_view name, Source source);
  /// Null if there is none.
  const Source* FindSource(std::string_view name) const;

  /// Whether it is visible, and it or a layer has changed.
  bool HasChanged() const;
  /// Turning it off does so for the layers too.
  void SetDirty(bool on) override;

  /// Also drops the layers and the sources.
  void ClearChildren() override;
  bool Tick(IRasterDevice* device, float parentTime) override;
  /// False, drawing nothing, without a frame of more than 3 pixels each way.
  bool Render(IRasterDevice* device, float parentTime, FramePass pass) override;

  int32_t GetPropertyCount() override;
  FourCC GetPropertyId(int32_t index) override;
  PropertyTypeCode GetPropertyType(FourCC id) override;
  int32_t GetPropertySize(FourCC id, bool largest = false) override;
  bool HasProperty(FourCC id, bool fixedOnly = false) override;
  bool GetProperty(FourCC id, Bytes out) override;
  bool SetProperty(FourCC id, ConstBytes value) override;

 private:
  bool DrawsIntoFrame() const;
  /// Answers whether there was any to draw. The change is done with only if all of them have pixels.
  bool DrawTargets();
  void DrawLayers(const SurfaceDesc& surface, bool isFrame);
  ComposerLayer* GetCurrentLayer() const;

  /// The first layer, from the current one round, that `answers` for `id`; null for the composer's own ids.
  template <class Answers>
  ComposerLayer* FindLayer(FourCC id, Answers answers) const;

  std::vector<std::unique_ptr<ComposerLayer>> layers_;
  std::map<std::string, Source, std::less<>> sources_;
  uint32_t currentLayer_ = 0;
};

}  // namespace dioramix
