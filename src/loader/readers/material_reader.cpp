/*
 * Reads a material element into a material that is found or newly made, and attaches it to the
 * parent instance or the repository. ReadMaterial settles the slot first, then picks the material,
 * fills it through ReadContent and attaches it last. Keyword tables map type names to the
 * accessors, texture kinds and property codes that the child readers use. Many of the values read
 * are also marked as coming from the scene, under their property code.
 */
#include "loader/readers/material_reader.h"

#include <algorithm>

#include "foundation/numeric.h"
#include "loader/readers/attributes.h"
#include "loader/readers/color_reader.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/texture_reader.h"
#include "scene/objects/material.h"

namespace dioramix {
namespace {

/// Up to this version a material that names no "Dither" gets the one below.
constexpr int32_t kLastDitheredVersion = 2;
constexpr int32_t kLegacyDither = -32;

constexpr Keyword<RenderMode> kRenderModes[] = {
    {"Default", RenderMode::Default},
    {"Flat", RenderMode::Flat},
    {"Texture", RenderMode::Texture},
    {"Wire", RenderMode::Wire},
    {"Point", RenderMode::Point},
    {"Light", RenderMode::Light},
    {"LightTexture", RenderMode::LightTexture},
    {"LightTexMod", RenderMode::LightTexMod},
};

constexpr Keyword<int32_t> kEdgeBiases[] = {{"Default", KLRMaterial::kDefaultEdgeBias}, {"On", 1}, {"Off", 0}};

// Pairs the code under which a colour is marked with its accessors, so that ReadColorChild can
// treat all colours alike.
struct ColorSlot {
  FourCC property;
  Point3 (KLRMaterial::*get)() const;
  void (KLRMaterial::*set)(const Point3&);
};

constexpr Keyword<ColorSlot> kColorSlots[] = {
    {"Diffuse", {"difc"_cc, &KLRMaterial::GetDiffuseColor, &KLRMaterial::SetDiffuseColor}},
    {"Specular", {"spcc"_cc, &KLRMaterial::GetSpecularColor, &KLRMaterial::SetSpecularColor}},
    {"Ambient", {"ambc"_cc, &KLRMaterial::GetAmbientColor, &KLRMaterial::SetAmbientColor}},
    {"Emissive", {"emsc"_cc, &KLRMaterial::GetEmissiveColor, &KLRMaterial::SetEmissiveColor}},
};

struct TextureSlot {
  FourCC property;
  TextureKind kind;
};

constexpr Keyword<TextureSlot> kTextureSlots[] = {
    {"Diffuse", {"dift"_cc, TextureKind::Diffuse}},
    {"Light", {"envt"_cc, TextureKind::Light}},
    {"Bump", {"bump"_cc, TextureKind::Bump}},
};

// A colour or texture that names no type is taken as the diffuse one.
std::string_view OrDiffuse(std::string_view kind) { return kind.empty() ? "Diffuse" : kind; }

template <FourCC kId, auto kSetter>
void SetMarkedFloat(KLRMaterial& material, AttributeValue value) {
  // The code and the setter are template arguments, so each instance is a plain function that fits
  // an attribute row.
  material.MarkProperty(kId, kMarkFromScene);
  (material.*kSetter)(value.Float());
}

// The attribute takes effect even when its word is unknown: the mark is set and the flag cleared
// before the keyword is looked up, and only the mode itself stays.
void SetRenderModeByName(KLRMaterial& material, AttributeValue value) {
  material.SetRuno(false);
  material.MarkProperty("rmod"_cc, kMarkFromScene);
  if (const std::optional<RenderMode> mode = ReadKeyword(kRenderModes, value.text, "the render mode stays as it was"))
    material.SetRenderMode(*mode);
}

void SetEdgeBiasByName(KLRMaterial& material, AttributeValue value) {
  material.SetRuno(false);
  if (const std::optional<int32_t> bias = ReadKeyword(kEdgeBiases, value.text, "the edge bias stays as it was"))
    material.SetEdgeBias(*bias);
}

using Row = AttributeRow<KLRMaterial>;
constexpr Row kAttributes[] = {
    {"SpecCoeff", SetMarkedFloat<"spcf"_cc, &KLRMaterial::SetSpecularCoefficient>},
    Row::Float<&KLRMaterial::SetSpecularAmount>("SpecAmount"),
    Row::Float<&KLRMaterial::SetBumpStrength>("BumpStrength"),
    {"Opacity", SetMarkedFloat<"opac"_cc, &KLRMaterial::SetOpacity>},
    {"Dither", [](KLRMaterial& material, AttributeValue value) { material.SetDither(Truncate(value.Float())); }},
    {"RenderMode", SetRenderModeByName},
    {"EdgeBias", SetEdgeBiasByName},
};

// An unknown type skips the child before its colour is read.
void ReadColorChild(LoadState& load, const KLRXmlNode& child, KLRMaterial& material) {
  const std::optional<ColorSlot> slot =
      ReadKeyword(kColorSlots, OrDiffuse(GetEitherAttribute(child, "Type", "Name")), "the colour is passed over");
  if (!slot) return;
  // ReadColor starts from the colour the material has now, not from black.
  Point3 color = (material.*slot->get)();
  ReadColor(load, child, color);
  material.MarkProperty(slot->property, kMarkFromScene);
  (material.*slot->set)(color);
}

/// With `choosesMode`, a diffuse texture takes a material that follows the scene's mode to one that shows it.
void ReadTextureChild(LoadState& load, const KLRXmlNode& child, KLRMaterial& material, bool choosesMode) {
  const std::optional<TextureSlot> slot =
      ReadKeyword(kTextureSlots, OrDiffuse(child.GetAttribute("Type")), "the texture is read, and not attached");
  const bool lightMap = slot && slot->kind == TextureKind::Light;
  // Runs even without a slot, so a texture of unknown type is still read. Whether it is a light
  // map must be known by now, because the reader is told.
  const ComPtr<KLRTexture> texture = ReadTexture(load, child, lightMap);
  if (!texture || !slot || !material.SetTexture(slot->kind, texture.Get(), &load.GetRepository())) return;

  material.MarkProperty(slot->property, kMarkFromScene);
  if (lightMap) material.SetRuno(false);
  // Only a mode that is still Default is replaced. The caller allows it just for elements without
  // a "RenderMode", so a mode that was written out, even "Default", is kept.
  if (choosesMode && slot->kind == TextureKind::Diffuse && material.GetRenderMode() == RenderMode::Default) {
    material.SetRenderMode(RenderMode::LightTexture);
  }
}

void ReadContent(LoadState& load, const KLRXmlNode& element, KLRMaterial& material) {
  // Set before the attributes, so that a "Dither" in the element overrides it.
  if (load.GetVersion() <= kLastDitheredVersion) material.SetDither(kLegacyDither);
  ReadAttributes(element, material, kAttributes);

  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "KLRColor") {
      ReadColorChild(load, child, material);
    } else if (child.GetName() == "KLRTextureMap") {
      ReadTextureChild(load, child, material, /*choosesMode=*/element.GetAttribute("RenderMode").empty());
    } else if (child.GetName() == "KLRProperty") {
      ReadPropertyElement(load, child, material);
    }
  }
}

/// False for a slot past the limits. Appending stops at the last slot that an ID can name, or a description that loads
/// itself again would add one more with each load.
bool TakeSlot(LoadState& load, const KLRInstance3d* parent, int32_t slot) {
  // Slots count from 0, so with 4095 materials the next one takes slot 4095, and with 4096 there
  // is no room. Any other slot needs a parent, which ReadMaterial makes sure of before the call.
  if (slot == KLRInstance3d::kAppend) return !parent || parent->GetMaterialCount() <= kMaxMaterialId;
  if (slot > kMaxMaterialId) return false;
  // With one material present, ID 3 leaves slots 1 and 2 empty and so costs 2. An ID at or below
  // the present count costs nothing.
  const int64_t skipped = std::max(slot - parent->GetMaterialCount(), 0);
  // A reference into the load state, so the sum runs on over all materials of the load. A refused
  // slot adds nothing to it.
  int64_t& skippedSoFar = load.CountSkippedMaterialSlots();
  if (skippedSoFar + skipped > kMaxSkippedMaterialSlots) return false;
  skippedSoFar += skipped;
  return true;
}

}  // namespace

bool ReadMaterial(LoadState& load, const KLRXmlNode& element) {
  const std::string_view name = element.GetAttribute("Name");
  // A missing ID means append, and so does any number below kAppend.
  const int32_t slot = std::max(element.GetIntAttribute("ID").value_or(KLRInstance3d::kAppend), KLRInstance3d::kAppend);
  KLRInstance3d* parent = load.GetParentInstance();
  if (slot != KLRInstance3d::kAppend && !parent) return false;
  if (!TakeSlot(load, parent, slot)) {
    load.ReportError(element, "material ID is out of range");
    return false;
  }

  ComPtr<KLRMaterial> material = parent ? parent->GetMaterial(slot) : nullptr;
  // The material in the slot is changed where it is only if its name matches. Otherwise one of
  // that name is looked for in the load, and a new one is made only if there is none.
  const bool inPlace = material && material->GetName().Equals(name);
  if (!inPlace) material = load.FindByName<KLRMaterial>(name);
  if (!material) {
    material = MakeObject<KLRMaterial>();
    material->SetName(name);
  }

  // The content is read before the material is attached, so a material that was found by name
  // keeps its changes even if the slot then refuses it.
  ReadContent(load, element, *material);
  // It already sits in its slot, so there is nothing to attach.
  if (inPlace) return true;
  return parent ? parent->SetMaterial(slot, material.Get(), &load.GetRepository())
                : material->SetOwner(&load.GetRepository());
}

}  // namespace dioramix
