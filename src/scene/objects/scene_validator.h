#pragma once

#include <vector>

#include "component/class_ids.h"
#include "component/component_object.h"
#include "scene/objects/mesh_repair.h"

namespace dioramix {

class KLRGeometry3d;
class KLRInstance3d;
class KLRScene;
class KLRTexture;

/// Checks a loaded scene and repairs it, for hosts that ask. Nothing in the library depends on it having run.
class KLRSceneValidator : public Implements<KLRSceneValidator> {
 public:
  static constexpr Guid kId = class_id::kSceneValidator;

  KLRSceneValidator();
  ~KLRSceneValidator() override;

  /// Holds the scene.
  void SetScene(KLRScene* scene);

  /// Under the scene's root: removes the faces that use a vertex twice or have an index out of range, resets material
  /// indices past an instance's materials to 0, and takes the diffuse textures off the materials of geometries without
  /// texture coordinates. False without a scene, and when memory runs out for a removal or for the edge table that
  /// follows it; the geometries repaired before stay so.
  bool ValidateGeometries();
  bool Validate() { return ValidateGeometries(); }
  bool Revalidate() { return Validate(); }

  // What the last validation repaired.
  bool GetDegenerateFaces() const { return defects_.Has(MeshDefect::DegenerateFace); }
  bool GetBadPositionIndices() const { return defects_.Has(MeshDefect::BadPositionIndex); }
  bool GetBadTexCoordIndices() const { return defects_.Has(MeshDefect::BadTexCoordIndex); }
  bool GetBadNormalIndices() const { return defects_.Has(MeshDefect::BadNormalIndex); }
  bool GetMaterialIndicesReset() const { return defects_.Has(MeshDefect::BadMaterialIndex); }
  bool GetTexturesRemoved() const { return defects_.Has(MeshDefect::TextureWithoutTexCoords); }

  /// Whether the sides of the repository's textures are all powers of two. Runo and light textures never count.
  bool CheckTextureSizes() const;

  /// FixTexture for each texture that fails that check. False if any stays as it was, and without a repository.
  bool FixTextureSizes();

  /// Copies the texture's image to the top left of a new one whose sides are powers of two, and moves every texture of
  /// the repository that holds the image to the new one, each with the image rect that it had. False for a runo or
  /// light texture, or one that holds no image.
  bool FixTexture(KLRTexture* texture);

 private:
  bool RemoveBadFaces(KLRGeometry3d& geometry);
  void RepairMaterials(KLRInstance3d& instance, Mesh& mesh);
  bool HasRepository() const;
  std::vector<ComPtr<KLRTexture>> PictureTextures() const;

  Flags<MeshDefect> defects_;
  ComPtr<KLRScene> scene_;
};

}  // namespace dioramix
