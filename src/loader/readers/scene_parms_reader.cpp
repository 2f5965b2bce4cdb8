/*
 * Applies one settings element to the scene that is being loaded: plain attributes first, then
 * colours, then child elements in document order. Two tables pair attribute names with the setters
 * or property ids that they feed, so most settings need only a row. Child elements work on the
 * scene's root instance or supply the light texture. Nothing is returned, and a part that fails
 * does not stop the parts after it.
 */
#include "loader/readers/scene_parms_reader.h"

#include "loader/readers/attributes.h"
#include "loader/readers/point_attributes.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/texture_reader.h"
#include "loader/readers/transform_reader.h"

namespace dioramix {
namespace {

// "Default" is a second word for LightTexture, not a request to keep the current mode.
constexpr Keyword<RenderMode> kRenderModes[] = {
    {"Gouraud", RenderMode::Gouraud},
    {"Intensity", RenderMode::Intensity},
    {"Sketch", RenderMode::Sketch},
    {"Flat", RenderMode::Flat},
    {"Texture", RenderMode::Texture},
    {"TextureI", RenderMode::TextureI},
    {"TextureRGB", RenderMode::TextureRGB},
    {"Wire", RenderMode::Wire},
    {"Point", RenderMode::Point},
    {"Light", RenderMode::Light},
    {"LightTexture", RenderMode::LightTexture},
    {"LightTexMod", RenderMode::LightTexMod},
    {"Default", RenderMode::LightTexture},
};

void SetRenderModeByName(KLRScene& scene, AttributeValue value) {
  if (const std::optional<RenderMode> mode = ReadKeyword(kRenderModes, value.text, "the render mode stays as it was"))
    scene.SetRenderMode(*mode);
}

using Row = AttributeRow<KLRScene>;
// Rows are applied in table order, which matters where two share a setter: with "LineBias" at 2
// and "EdgeBias" at 3, the edge bias ends as 3. Rows made with a four-character code set the
// scene's property of that id instead of calling a setter.
constexpr Row kAttributes[] = {
    {"RenderMode", SetRenderModeByName},
    Row::Bool<&KLRScene::SetAntiAlias>("AntiAlias"),
    Row::Bool<&KLRScene::SetShadow>("DoShadow"),
    Row::Bool<&KLRScene::SetBlendShadow>("BlendShadow"),
    Row::Bool<&KLRScene::SetBoundShadow>("BoundShadow"),
    Row::Int<&KLRScene::SetPassCount>("AccumMax"),
    Row::Float<&KLRScene::SetEdgeBias>("LineBias"),
    Row::Float<&KLRScene::SetEdgeBias>("EdgeBias"),
    Row::Float<&KLRScene::SetShadowRadius>("ShadowRadius"),
    Row::Float<&KLRScene::SetShadowOpacity>("ShadowOpacity"),
    Row::Float<&KLRScene::SetShadowY>("ShadowY"),
    Row::Int<&KLRScene::SetEdgeEffect, EdgeEffect>("EdgeEffect"),
    Row::Int<&KLRScene::SetSortMode, SortMode>("SortRule"),
    Row::Int<&KLRScene::SetRequiresClear, uint8_t>("RequiresClear"),
    Row::Property<float, "dofa"_cc>("DepthOfField"),
    Row::Property<float, "doft"_cc>("DepthTranslate"),
    Row::RectProperty<"clrt"_cc>("ClipRect"),
    Row::RectProperty<"bnrt"_cc>("BoundsRect"),
    Row::Flag<SceneFlag::VirtualMouse>("VirtualMouse"),
    Row::Property<int32_t, "eart"_cc>("EnableQVNART"),
    Row::Int<&KLRScene::SetStickyMouse, uint8_t>("StickyMouse"),
    Row::Int<&KLRScene::SetSenseMouse, uint8_t>("SenseMouse"),
    Row::Int<&KLRScene::SetDoHilite, uint8_t>("DoHilite"),
    Row::Int<&KLRScene::SetPrelite, uint8_t>("Prelite"),
};

using ColorRow = PointAttributeRow<KLRScene>;
// A colour that does not parse gives its row's error line and keeps its old value, while the other
// rows still run.
constexpr ColorRow kColors[] = {
    ColorRow::Set<&KLRScene::SetShadowColor>("ShadowColor", "Shadow Color Error"),
    ColorRow::Set<&KLRScene::SetBackColor>("BackColor", "Background Color Error"),
    ColorRow::Set<&KLRScene::SetPreliteColor>("PreliteColor", "Prelite Color Error"),
};

void ReadLightTexture(LoadState& load, const KLRXmlNode& element) {
  const ComPtr<KLRTexture> texture = ReadTexture(load, element, /*lightMap=*/true);
  // When the texture cannot be read, the scene keeps the light texture that it had.
  if (!texture) return;
  load.GetScene().SetLightTexture(texture.Get());
  // Applies to a texture that was found by its name as well as to a new one.
  texture->SetRuno(false);
}

}  // namespace

void ReadSceneParms(LoadState& load, const KLRXmlNode& element) {
  KLRScene& scene = load.GetScene();
  ReadAttributes(element, scene, kAttributes);
  ReadPointAttributes(load, element, scene, kColors);

  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Transform") {
      // The scene has no placement of its own here, so its "Transform" moves the root instance and
      // with it what hangs below.
      ReadInstanceTransform(load, child, *scene.GetRootInstance());
    } else if (child.GetName() == "KLRTextureMap") {
      ReadLightTexture(load, child);
    } else if (child.GetName() == "KLRProperty") {
      // These properties go to the root instance and not to the scene object, unlike the
      // attributes above.
      ReadPropertyElement(load, child, *scene.GetRootInstance());
    }
  }
}

}  // namespace dioramix
