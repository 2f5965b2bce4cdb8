/*
 * Finds and repairs defects in a scene's geometries and pads textures to sides that are powers of
 * two. Geometry validation walks the instance tree, mends materials and then drops bad faces,
 * collecting what it met in defects_ for the getters. The texture methods work on the repository
 * instead and share one list of picture textures; they leave defects_ alone.
 */
#include "scene/objects/scene_validator.h"

#include <algorithm>
#include <bit>

#include "component/repository.h"
#include "imaging/bitmap_surface.h"
#include "imaging/pixel_canvas.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

bool IsPicture(const KLRTexture& texture) { return !texture.IsRuno() && !texture.HasLightGenerator(); }

// A power of two has a single bit set: 64 passes, while 96 is 64 + 32 and counts as odd. A side of
// 0 has no bit set and passes too.
bool HasOddSize(const ComPtr<KLRTexture>& texture) {
  const auto isOdd = [](uint32_t side) { return std::popcount(side) > 1; };
  return isOdd(texture->GetWidth()) || isOdd(texture->GetHeight());
}

// Each side is rounded up by itself, so 300 x 200 becomes 512 x 256 and 256 stays 256. The pixels
// go to a rectangle of their own size, which means no scaling. Null when the surface cannot be
// created or the copy fails.
ComPtr<IRasterizer> PaddedCopy(const SurfaceDesc& pixels) {
  const auto roundUp = [](uint32_t side) { return static_cast<int32_t>(std::bit_ceil(side)); };
  const ComPtr<IRasterizer> image = MakeObject<BitmapSurface>();
  if (image->Create(roundUp(pixels.width), roundUp(pixels.height), pixels.bitsPerPixel) != kOk) return nullptr;
  return PixelCanvas().Blit(*image->GetSurfaceDesc(), pixels.GetBounds(), pixels, {}, /*smooth=*/true) ? image
                                                                                                       : nullptr;
}

}  // namespace

KLRSceneValidator::KLRSceneValidator() = default;
KLRSceneValidator::~KLRSceneValidator() = default;

void KLRSceneValidator::SetScene(KLRScene* scene) { scene_ = scene; }

bool KLRSceneValidator::ValidateGeometries() {
  if (!scene_) return false;
  defects_ = {};
  KLRInstanceTreeIterator walk(scene_->GetRootInstance());
  for (KLRInstance3d* instance = walk.GetCurrent(); instance; instance = walk.Next()) {
    KLRGeometry3d* geometry = instance->GetGeometry();
    if (!geometry) continue;
    // Material indices are judged against this instance's material count, so the repair is done
    // for each instance and not once for each geometry.
    RepairMaterials(*instance, geometry->GetMesh());
    if (!RemoveBadFaces(*geometry)) return false;
  }
  return true;
}

bool KLRSceneValidator::RemoveBadFaces(KLRGeometry3d& geometry) {
  BitArray bad;
  if (!bad.SetBitCount(geometry.GetFaceCount())) return false;
  // The scan marks faces and removes none, so face numbers stay valid until RemoveFaces takes out
  // all marked ones at once. A geometry without bad faces keeps its edge table.
  for (uint32_t face = 0; face < geometry.GetFaceCount(); ++face) {
    const Flags<MeshDefect> defects = FindFaceDefects(geometry.GetMesh(), face);
    defects_.Set(defects);
    bad.Set(face, !defects.IsEmpty());
  }
  if (bad.CountSet() == 0) return true;
  if (!RemoveFaces(geometry.GetMesh(), geometry.GetVertexGroups(), bad)) return false;
  // With no face left the table is rightly empty, and the build answers false for that alone.
  return geometry.BuildEdgeTable() || geometry.GetFaceCount() == 0;
}

void KLRSceneValidator::RepairMaterials(KLRInstance3d& instance, Mesh& mesh) {
  if (ResetBadMaterialIndices(mesh, instance.GetMaterialCount())) defects_.Set(MeshDefect::BadMaterialIndex);
  // The textures come off only when the mesh has no texture coordinates at all. Empty material
  // slots are skipped.
  if (!mesh.texCoords.IsEmpty()) return;
  for (int32_t i = 0; i < instance.GetMaterialCount(); ++i) {
    KLRMaterial* material = instance.GetMaterial(i);
    if (!material || !material->GetDiffuseTexture()) continue;
    material->SetDiffuseTexture(nullptr);
    defects_.Set(MeshDefect::TextureWithoutTexCoords);
  }
}

bool KLRSceneValidator::HasRepository() const { return scene_ && scene_->GetRepository(); }

// The result holds references, so callers can change the textures after the walk over the
// repository has ended.
std::vector<ComPtr<KLRTexture>> KLRSceneValidator::PictureTextures() const {
  std::vector<ComPtr<KLRTexture>> textures;
  if (!HasRepository()) return textures;
  scene_->GetRepository()->ForEach<KLRTexture>([&](KLRTexture& texture) {
    if (IsPicture(texture)) textures.emplace_back(&texture);
  });
  return textures;
}

bool KLRSceneValidator::CheckTextureSizes() const {
  const std::vector textures = PictureTextures();
  return std::none_of(textures.begin(), textures.end(), HasOddSize);
}

bool KLRSceneValidator::FixTextureSizes() {
  bool fixedAll = HasRepository();
  for (const ComPtr<KLRTexture>& texture : PictureTextures()) {
    // The size is tested when a texture's turn comes, since an earlier fix may have moved it to a
    // padded image already. A failure is remembered, but the remaining textures still get their
    // turn.
    if (HasOddSize(texture) && !FixTexture(texture.Get())) fixedAll = false;
  }
  return fixedAll;
}

bool KLRSceneValidator::FixTexture(KLRTexture* texture) {
  if (!texture || !IsPicture(*texture) || !HasRepository()) return false;
  // Holding the old image keeps it alive while its users are moved off it one by one, so the
  // comparison below stays valid.
  const ComPtr<IRasterizer> oldImage = texture->GetImage();
  if (!oldImage || !texture->HasImage()) return false;
  // All of the image, unscaled: then every texture that holds it still shows, through its own image rect, the pixels
  // that it showed. The transformed view would ignore where the rect lies, and bake in a scale that stays in force.
  const ComPtr<IRasterizer> newImage = PaddedCopy(*texture->GetSurfaceDesc());
  if (!newImage) return false;

  for (const ComPtr<KLRTexture>& user : PictureTextures()) {
    if (user->GetImage() != oldImage) continue;
    // The rect is read before the swap and set again after it. Padding adds pixels to the right
    // and below, so the same rect covers the same pixels in the larger image.
    const Rect shown = user->GetImageRect();
    user->SetImageSurface(newImage.Get());
    user->SetImageRect(shown);
  }
  return true;
}

}  // namespace dioramix
