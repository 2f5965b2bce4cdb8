/*
 * Turns a panorama element into the scene's backdrop by one of three routes: a picture file, a
 * texture that is already loaded, or the element's own content read as an object. Both entry
 * points hand a projection to one shared function, which sets a flag in the load's memory so that
 * later panorama elements are passed over. Build looks up the texture and picks the route. Each
 * route calls BuildPanorama first and only then touches the panorama that the scene holds. A route
 * that returns false ends in an error line with the entry point's text.
 */
#include "loader/readers/panorama_reader.h"

#include <utility>

#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/instance_reader.h"
#include "scene/objects/material.h"
#include "scene/objects/panorama.h"
#include "scene/objects/texture.h"

namespace dioramix {
namespace {

// The empty word makes a cylinder the default when "Type" is missing, and "Cube" gives the same
// kind as "Sphere".
constexpr Keyword<FourCC> kProjections[] = {
    {"", panorama_kind::kCylinder},   {"Cylinder", panorama_kind::kCylinder}, {"Sphere", panorama_kind::kSphere},
    {"Cube", panorama_kind::kSphere}, {"Flat", panorama_kind::kFlat},
};

bool BuildFromFile(LoadState& load, const KLRXmlNode& element, PanoramaSettings settings) {
  const std::optional<String> path = load.ResolvePath(element.GetAttribute("Path"));
  if (!path) return false;
  settings.path = *path;
  if (!BuildPanorama(load.GetScene(), settings)) return false;

  if (settings.texture) settings.texture->SetScaleY(-1);
  const std::string_view textureName = element.GetAttribute("Texture");
  // The picture's texture is reached through the panorama's first material. Without a material or
  // a diffuse texture the name is dropped, and the read still counts as a success.
  const KLRMaterial* material = load.GetScene().GetPanorama()->GetMaterial(0);
  KLRTexture* picture = material ? material->GetDiffuseTexture() : nullptr;
  if (picture && !textureName.empty()) picture->SetName(textureName);
  return true;
}

bool BuildFromTexture(LoadState& load, const KLRXmlNode& element, const PanoramaSettings& settings) {
  settings.texture->SetScaleY(-1);
  if (!BuildPanorama(load.GetScene(), settings)) return false;
  load.GetScene().GetPanorama()->SetName(element.GetAttribute("Texture"));
  return true;
}

bool BuildFromContent(LoadState& load, KLRXmlNode& element, PanoramaSettings settings) {
  // The settings came by value, so this changes only the local copy.
  settings.geometryOnly = true;
  if (!BuildPanorama(load.GetScene(), settings)) return false;

  const ComPtr<KLRInstance3d> backdrop = load.GetScene().GetPanorama();
  if (ReadObject(load, element, *backdrop)) return true;
  // A panorama whose content could not be read is taken out of the scene again. The caller adds
  // its own error line, so this failure gives two.
  load.GetScene().SetPanorama(nullptr);
  load.ReportError(element, "parsing of object tag failed");
  return false;
}

bool Build(LoadState& load, KLRXmlNode& element, FourCC kind) {
  const ComPtr<KLRTexture> texture = load.FindObject<KLRTexture>(element.GetAttribute("Texture"));
  // With a file, the texture's name is the name that the picture takes.
  if (LoadCheck* check = load.GetCheck(); check && element.GetAttribute("Path").empty()) {
    check->ExpectFound(element, "Texture", texture != nullptr, "the panorama is made of its elements instead");
  }
  // A missing "On" leaves the panorama on, because an empty optional compares unequal to 0.
  const PanoramaSettings settings = {
      .kind = kind,
      .texture = texture.Get(),
      .name = element.GetAttribute("Name"),
      .on = element.GetIntAttribute("On") != 0,
  };
  // "Path" wins over "Texture" when both are given.
  if (!element.GetAttribute("Path").empty()) return BuildFromFile(load, element, settings);
  return texture ? BuildFromTexture(load, element, settings) : BuildFromContent(load, element, settings);
}

void ReadFirstPanorama(LoadState& load, KLRXmlNode& element, std::optional<FourCC> kind, std::string_view error) {
  // Both kinds of element share the flag, so an IPIX panorama that follows an ordinary one is
  // skipped without an error line.
  if (std::exchange(load.GetMemory().panoramaRead, true)) return;
  if (!kind || !Build(load, element, *kind)) load.ReportError(element, error);
}

}  // namespace

void ReadPanorama(LoadState& load, KLRXmlNode& element) {
  ReadFirstPanorama(load, element, FindKeyword(kProjections, element.GetAttribute("Type")), "panorama creation error");
}

void ReadIpixPanorama(LoadState& load, KLRXmlNode& element) {
  ReadFirstPanorama(load, element, panorama_kind::kSphere, "IPIX pano creation error");
}

}  // namespace dioramix
