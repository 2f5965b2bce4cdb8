#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/base_animator.h"
#include "component/component_ref.h"
#include "media/mesh_reader_interfaces.h"

namespace dioramix {

class KLRGeometry3d;
class KLRInstance3d;
class KLRMaterial;
class KLRScene;
class KLRTexture;

/// Turns the records of one mesh file into scene objects, and updates those in place when a record comes again with
/// more data. Objects are looked up by name before they are made, and a value that the scene description has set is
/// never overwritten.
class StreamObjectBuilder {
 public:
  /// All borrowed for the length of a pass.
  struct Context {
    const KLRBaseAnimator* stream = nullptr;  ///< Gives the repository, and the parent of new instances.
    KLRScene* scene = nullptr;                ///< May be null.
    IStreamDirectory* directory = nullptr;    ///< May be null.
    std::string_view baseName;
    bool envFlip = true;  ///< The rows of environment textures run bottom-up.
  };

  void BeginPass(const Context& context) { context_ = context; }

  /// Whether an object changed. A record that is unsound is skipped.
  bool Build(RecordKind kind, const IndexedRecord& record);

  void EndPass();

 private:
  struct MaterialEntry {
    ComponentRef<KLRMaterial> material;
    std::vector<int32_t> pending;  ///< The meshes that used the material before its record came.
    bool applied = false;
    bool usedTextured = false;
    bool usedUntextured = false;
  };

  struct TextureEntry {
    ComponentRef<KLRTexture> texture;
    uint32_t serial = 0;
    bool flip = false;
  };

  struct MeshEntry {
    ComponentRef<KLRInstance3d> instance;
    uint32_t serial = 0;
  };

  std::string BuildObjectName(StreamObjectKind kind, int32_t index) const;
  KLRRepository* GetRepository() const { return context_.stream->GetOwner(); }
  template <class T>
  ComPtr<T> FindObject(std::string_view name) const;
  template <class T>
  ComPtr<T> MakeOwnedObject(std::string_view name) const;

  // Null for an index out of range.
  KLRMaterial* GetOrCreateMaterial(int32_t index);
  KLRTexture* GetOrCreateTexture(int32_t index);
  KLRInstance3d* GetOrCreateMeshInstance(int32_t index);

  bool BuildMaterial(int32_t index, const KLRStreamMaterialRecord& record);
  bool AttachTextures(KLRMaterial& material, const KLRStreamMaterialRecord& record);
  bool BuildTexture(int32_t index, IMediaSource& record);
  bool BuildMesh(int32_t index, IMediaSource2& record);
  bool ReachesMinimumFaces(KLRGeometry3d& geometry, size_t faces) const;
  void AssignMaterials(int32_t meshIndex, KLRInstance3d& instance, std::span<const StreamMaterialSlot> slots);

  Context context_;

  // By record index.
  std::map<int32_t, MaterialEntry> materials_;
  std::map<int32_t, TextureEntry> textures_;
  std::map<int32_t, MeshEntry> meshes_;
};

}  // namespace dioramix
