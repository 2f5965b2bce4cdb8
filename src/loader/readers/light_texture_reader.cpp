/*
 * Paints a texture from a description of lights. ReadLightTextureOptions gathers the settings and
 * the "Light" children in a generator that lives only for the call, then hands it to the texture.
 * ReadLight turns each child into a packed colour, a direction, a specularity and an intensity.
 */
#include "loader/readers/light_texture_reader.h"

#include <algorithm>

#include "foundation/numeric.h"
#include "imaging/pixel_math.h"
#include "loader/readers/attributes.h"
#include "scene/objects/light_texture_generator.h"

namespace dioramix {
namespace {

using Generator = KLRLightTextureGenerator;

/// Stored scenes pad their lists with black lights of this specularity, which are not meant to count.
constexpr float kUnusedLightSpecularity = 40;

using Row = AttributeRow<Generator>;
constexpr Row kAttributes[] = {
    Row::Float<&Generator::SetBlur>("Blur"),
    Row::Int<&Generator::SetSpecularColorCount>("NumSpecularColors"),
    Row::Int<&Generator::SetDiffuseColorCount>("NumDiffuseColors"),
    Row::Bool<&Generator::SetForceLowBlack>("ForceLowBlack"),
    {"ClampDiffuse", [](Generator& to, AttributeValue value) { to.SetClampDiffuse(Truncate(value.Float())); }},
};

// A missing channel counts as 0, and others are clamped: "300" becomes 255 and "-5" becomes 0.
uint32_t ReadLightColor(const KLRXmlNode& element) {
  const auto byte = [&](std::string_view name) {
    return static_cast<uint32_t>(std::clamp(element.GetIntAttribute(name).value_or(0), 0, 0xFF));
  };
  return PackRgb(byte("r"), byte("g"), byte("b"));
}

/// Without "z", "x" and "y" are a place on the picture, from 0 to 1.
Point3 ReadLightDirection(const KLRXmlNode& element) {
  // Maps a place to a slope around the middle: 0 gives 1.5, 0.5 gives 0 and 1 gives -1.5. A light
  // in the middle of the picture thus points along (0, 0, 1).
  const auto slope = [](float place) { return (1 - place) * 3 - 1.5f; };
  Point3 given = {0.5f, 0.5f, 0};
  ReadPoint3(element, given);
  return element.GetAttribute("z").empty() ? Point3{slope(given.x), slope(given.y), 1} : given;
}

void ReadLight(const KLRXmlNode& element, Generator& generator) {
  element.MarkRead();
  const uint32_t color = ReadLightColor(element);
  const float specularity = element.GetFloatAttribute("Specularity").value_or(0);
  const float intensity = element.GetFloatAttribute("Intensity").value_or(0);
  // All three must match. A black light with another specularity, or with some intensity, is still
  // added.
  if (color == 0 && intensity == 0 && specularity == kUnusedLightSpecularity) return;
  generator.AddLight(color, ReadLightDirection(element), specularity, intensity);
}

}  // namespace

void ReadLightTextureOptions(LoadState& load, const KLRXmlNode& element, KLRTexture& texture) {
  element.MarkRead();
  Generator generator;
  // Leaves only the lights of this element to count.
  generator.ClearLights();
  generator.SetSize(Generator::kTextureSphereSize);
  ReadAttributes(element, generator, kAttributes);
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Light") ReadLight(child, generator);
  }
  texture.MakeLightTexture(generator);
}

}  // namespace dioramix
