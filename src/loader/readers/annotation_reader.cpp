/*
 * Builds a 2D layer from an annotation element and hangs it on a 3D instance. `ReadAnnotation`
 * reads the settings, then the content, which is either text or a texture, then the property
 * children, and attaches the layer only when the content was found. Numbers in lists are parsed by
 * helpers that move along the text, so that a pair and a triple can share one parser.
 */
#include "loader/readers/annotation_reader.h"

#include "foundation/text_scan.h"
#include "imaging/charset.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/texture.h"

namespace dioramix {
namespace {

/// Up to this version a text's colour runs from 0 to 255.
constexpr int32_t kLastVersionWithByteColors = 4;
// One 255th, so that 255 becomes about 1 and 51 about 0.2.
constexpr float kUnitPerByte = 0.003921569f;

/// A layer's lists have the grammar of ParseFloat.
std::optional<Point2> ParsePoint2(std::string_view& text) {
  // Each successful parse moves `text` past its number. `ReadTriple` relies on this to find its
  // third number where the pair ended.
  Point2 point;
  return ParseFloat(text, point.x, &text) && ParseFloat(text, point.y, &text) ? std::optional(point) : std::nullopt;
}

/// Nothing if the attribute is absent; nothing and an error line if it is faulty.
std::optional<Point3> ReadTriple(LoadState& load, const KLRXmlNode& element, std::string_view name) {
  std::string_view text = element.GetAttribute(name);
  if (text.empty()) return std::nullopt;

  const std::optional<Point2> xy = ParsePoint2(text);
  // What follows the third number is not looked at. With fewer than three the whole triple is
  // dropped, so the layer never gets a half-read point or colour.
  if (float z = 0; xy && ParseFloat(text, z, &text)) return Point3{xy->x, xy->y, z};
  load.ReportError(element, std::string(name) + " attribute error");
  return std::nullopt;
}

// Fits a setter that takes a point into the attribute table. Unlike `ReadTriple` it reports
// nothing: a faulty pair leaves the layer as it was.
template <auto kSetter>
void SetPair(KLRInstance2d& layer, AttributeValue value) {
  if (const std::optional<Point2> point = ParsePoint2(value.text)) (layer.*kSetter)(*point);
}

using Row = AttributeRow<KLRInstance2d>;
constexpr Row kAttributes[] = {
    Row::Float<&KLRInstance2d::SetRadius>("Radius"),
    Row::Float<&KLRInstance2d::SetTextSize>("TextSize"),
    Row::Bool<&KLRInstance2d::SetShadow>("Shadow"),
    Row::Int<&KLRInstance2d::SetShadowRadius, float>("ShadowRadius"),
    Row::Flag<LayerFlag::Pinned>("AnchorWidget"),
    Row::Flag<LayerFlag::Line>("WidgetLine"),
    Row::Flag<LayerFlag::Clamp>("WidgetClamp"),
    Row::Property<int32_t, "spfl"_cc>("SrcPinFlag"),
    Row::Property<int32_t, "dpfl"_cc>("DstPinFlag"),
    Row::Property<uint8_t, "spre"_cc>("SrcPinRel"),
    Row::Property<uint8_t, "dpre"_cc>("DstPinRel"),
    {"Anchor", SetPair<&KLRInstance2d::SetAnchor>},
    {"DstPin", SetPair<&KLRInstance2d::SetDestinationPin>},
    {"SrcPin", SetPair<&KLRInstance2d::SetSourcePin>},
    Row::Bool<&KLRInstance2d::SetItalic>("Italic"),
    Row::Bool<&KLRInstance2d::SetUnderline>("Underline"),
    Row::Bool<&KLRInstance2d::SetStrikeout>("Strikeout"),
    Row::Bool<&KLRInstance2d::SetBold>("Bold"),
    Row::Int<&KLRInstance2d::SetAlign, TextAlignment>("TextAlign"),
    Row::Bool<&KLRInstance2d::SetAlwaysVisible>("AlwaysVisible"),
    Row::Bool<&KLRInstance2d::SetHitTestAlpha>("HitTestAlpha"),
};

// A triple that is absent or faulty leaves the layer's own value in place. The name is set in any
// case, even to an empty one.
void ReadSettings(LoadState& load, const KLRXmlNode& element, KLRInstance2d& layer) {
  layer.SetName(element.GetAttribute("Name"));
  if (const auto center = ReadTriple(load, element, "Center")) layer.SetCentre(*center);
  if (const auto point = ReadTriple(load, element, "TrackPoint")) layer.SetTrackPoint(*point);
  if (const auto color = ReadTriple(load, element, "ShadowColor")) layer.SetShadowColor(*color);
  ReadAttributes(element, layer, kAttributes);
}

void ReadText(LoadState& load, const KLRXmlNode& element, KLRInstance2d& layer) {
  layer.SetText(element.GetAttribute("Text"));
  // The font is set only if one is given, whereas the charset is set each time, from an empty name
  // if "Language" is absent.
  if (const std::string_view font = element.GetAttribute("Font"); !font.empty()) layer.SetFont(font);
  layer.SetCharset(CharsetFromName(element.GetAttribute("Language")));
  if (const auto color = ReadTriple(load, element, "TextColor")) {
    // The limit is inclusive: a description of version 4 has its colour scaled down, and one of
    // version 5 is taken as written.
    layer.SetTextColor(load.GetVersion() <= kLastVersionWithByteColors ? *color * kUnitPerByte : *color);
  }
}

// Text wins: if "Text" is not empty, "Texture" is not even looked up. With neither, or with a
// texture that cannot be found, the annotation fails.
bool ReadContent(LoadState& load, const KLRXmlNode& element, KLRInstance2d& layer) {
  if (!element.GetAttribute("Text").empty()) {
    ReadText(load, element, layer);
    return true;
  }
  const std::string_view path = element.GetAttribute("Texture");
  const ComPtr<KLRTexture> texture = load.FindObject<KLRTexture>(path);
  if (!texture) {
    load.ReportError(element, path.empty() ? "no text or texture specified" : "annotation texture not found");
    return false;
  }
  layer.SetTexture(texture.Get());
  return true;
}

}  // namespace

bool ReadAnnotation(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  const ComPtr<KLRInstance2d> layer = MakeObject<KLRInstance2d>();
  ReadSettings(load, element, *layer);
  // Needs `ReadSettings` to have run, as that is where "AlwaysVisible" reaches the layer.
  instance.SetCollapsed(!layer->IsAlwaysVisible());
  if (!ReadContent(load, element, *layer)) return false;

  // Read after the attributes, so a property child that sets the same value has the last word.
  ReadPropertyChildren(load, element, *layer);
  layer->SetOwner(&load.GetRepository());
  instance.SetLayer2d(layer.Get());
  return true;
}

}  // namespace dioramix
