/*
 * Build sends each record down the path for its kind, which finds or makes the object for the
 * record's index and then updates it. The three maps outlast a pass, so a later record reaches the
 * same object, and the serials in them let a known image or mesh version be skipped. Materials and
 * meshes may come in either order: a mesh waits in the `pending` list of a material that is not
 * yet applied, and BuildMaterial settles its translucency later.
 */
#include "media/stream_object_builder.h"

#include <utility>

#include "component/repository.h"
#include "imaging/pixel_canvas.h"
#include "media/stream_geometry.h"
#include "media/stream_support.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"

namespace dioramix {
namespace {

constexpr FourCC kMinimumFaces = "minf"_cc;
constexpr FourCC kMinimumFacesPosted = "mfpe"_cc;

// Checked before a map is indexed, since that would add an entry for any number.
bool IsRecordIndex(int32_t index) { return index >= 0 && index < kMaxStreamRecords; }

bool IsFromScene(const IKLRComponent& object, FourCC id) { return object.IsPropertyMarked(id, kMarkFromScene); }

// Transparency is turned into its opposite: 51 gives an opacity of 0.8. A record too small to hold
// a mode sets the default one.
bool ApplyValues(KLRMaterial& material, const KLRStreamMaterialRecord& record) {
  constexpr float kByteToUnit = 1.0f / 255;
  bool changed = false;
  const auto set = [&](FourCC id, auto value) {
    if (!IsFromScene(material, id)) changed |= material.SetValue(id, value);
  };
  set("difc"_cc, record.diffuse);
  set("spcc"_cc, record.specular);
  set("ambc"_cc, record.ambient);
  set("emsc"_cc, record.emissive);
  set("opac"_cc, 1 - static_cast<float>(record.transparency) * kByteToUnit);
  set("spcf"_cc, static_cast<float>(record.specularStrength) * kByteToUnit);
  set("rmod"_cc, record.size >= KLRStreamMaterialRecord::kSizeWithMode ? record.mode : RenderMode::Default);
  return changed;
}

bool CopyFrame(const KLRStreamFrame& frame, bool flip, KLRTexture& texture) {
  const SurfaceDesc picture = frame.GetPicture();
  // A light map has a fixed size, a texture sized by its image takes that of the picture, and any
  // other keeps its own. The surface below is rounded up, so a 300x200 area lies in one of
  // 512x256.
  const Rect area = texture.TestFlag(TextureFlag::LightMap)
                        ? Rect::FromSize(kStreamedLightMapSide, kStreamedLightMapSide)
                    : texture.TestFlag(TextureFlag::SizeFromImage) ? picture.GetBounds()
                                                                   : texture.GetRect();
  // Read before NoteStreamedAlpha, so that it tells of alpha from an earlier source and not from
  // this frame.
  const bool hadAlpha = texture.TestFlag(TextureFlag::HasAlpha);
  // A frame without alpha leaves the texture's alpha as it is, so a new surface needs a starting
  // value for it.
  const uint32_t fill = hadAlpha && !texture.HasImage() ? kAlphaMask : 0;
  const SurfaceDesc* surface =
      RequireSurface(texture, RoundUpToPowerOfTwo(area.Width()), RoundUpToPowerOfTwo(area.Height()), fill);
  if (!surface) return false;

  PixelCanvas canvas;
  if (hadAlpha && !frame.HasAlpha()) canvas.SetPixelOp(KeepDestAlphaOp);
  canvas.Blit(*surface, area, flip ? picture.Flipped() : picture, std::nullopt, /*smooth=*/true);

  if (frame.HasAlpha()) NoteStreamedAlpha(texture);
  texture.SetFlag(TextureFlag::ColorStreamed, true);
  texture.SetImageRect(area);
  texture.SetDirty(true);
  return true;
}

}  // namespace

// False also stands for a record that does not offer the interface of its kind.
bool StreamObjectBuilder::Build(RecordKind kind, const IndexedRecord& record) {
  switch (kind) {
    case RecordKind::Material: {
      const auto data = Query<IKlr3ReaderData>(record.record);
      KLRStreamMaterialRecord material;
      return data && Succeeded(data->GetMaterial(material)) && BuildMaterial(record.index, material);
    }
    case RecordKind::Image: {
      const auto image = Query<IMediaSource>(record.record);
      return image && BuildTexture(record.index, *image);
    }
    case RecordKind::Mesh: {
      const auto mesh = Query<IMediaSource2>(record.record);
      return mesh && BuildMesh(record.index, *mesh);
    }
  }
  return false;
}

void StreamObjectBuilder::EndPass() {
  // Meshes share their materials, so this has to wait until all have had their say.
  for (const auto& [index, entry] : materials_) {
    KLRMaterial* material = entry.material.Get();
    // The texture goes only if some mesh used the material untextured and none used it textured.
    // Both flags last across passes, so one textured use keeps the texture from then on.
    if (material && entry.usedUntextured && !entry.usedTextured && !IsFromScene(*material, "dift"_cc)) {
      material->SetDiffuseTexture(nullptr);
    }
  }
  // The context is borrowed, so its pointers must not outlast the pass. The lookups read `stream`
  // unchecked and work only between BeginPass and here.
  context_ = {};
}

// ---- Finding and making objects

std::string StreamObjectBuilder::BuildObjectName(StreamObjectKind kind, int32_t index) const {
  // A name from the directory wins. Otherwise base name "car" and material 3 give
  // "car_MATERIAL_3". An instance and its geometry share the "_MESH_" form; FindObject asks for a
  // type as well as a name.
  if (auto name = context_.directory ? context_.directory->GetName(kind, index) : std::nullopt) return std::move(*name);
  const char* infix = kind == StreamObjectKind::Texture    ? "_TEXTURE_"
                      : kind == StreamObjectKind::Material ? "_MATERIAL_"
                                                           : "_MESH_";
  return std::string(context_.baseName) + infix + std::to_string(index);
}

template <class T>
ComPtr<T> StreamObjectBuilder::FindObject(std::string_view name) const {
  // Without a repository nothing is found, and the callers make a new object.
  return GetRepository() ? GetRepository()->FindByName<T>(name) : nullptr;
}

template <class T>
ComPtr<T> StreamObjectBuilder::MakeOwnedObject(std::string_view name) const {
  ComPtr<T> object = MakeObject<T>();
  object->SetName(name);
  object->SetOwner(GetRepository());
  return object;
}

KLRMaterial* StreamObjectBuilder::GetOrCreateMaterial(int32_t index) {
  if (!IsRecordIndex(index)) return nullptr;
  ComponentRef<KLRMaterial>& link = materials_[index].material;
  // The name lookup runs only while the link is empty. Later records for this index end here.
  if (link.Get()) return link.Get();

  const std::string name = BuildObjectName(StreamObjectKind::Material, index);
  ComPtr<KLRMaterial> material = FindObject<KLRMaterial>(name);
  if (!material) {
    material = MakeOwnedObject<KLRMaterial>(name);
    material->SetRuno(true);
  }
  link.Set(material.Get());
  return link.Get();
}

KLRTexture* StreamObjectBuilder::GetOrCreateTexture(int32_t index) {
  if (!IsRecordIndex(index)) return nullptr;
  ComponentRef<KLRTexture>& link = textures_[index].texture;
  if (link.Get()) return link.Get();

  const std::string name = BuildObjectName(StreamObjectKind::Texture, index);
  const ComPtr<KLRTexture> found = FindObject<KLRTexture>(name);
  // The temporary pointer to a new texture lives to the end of the statement, so the raw pointer
  // stays valid throughout the call to Set.
  link.Set(found ? found.Get() : MakeOwnedObject<KLRTexture>(name).Get());
  return link.Get();
}

KLRInstance3d* StreamObjectBuilder::GetOrCreateMeshInstance(int32_t index) {
  if (!IsRecordIndex(index)) return nullptr;
  ComponentRef<KLRInstance3d>& link = meshes_[index].instance;
  if (link.Get()) return link.Get();

  const std::string name = BuildObjectName(StreamObjectKind::Instance, index);
  ComPtr<KLRInstance3d> instance = FindObject<KLRInstance3d>(name);
  if (!instance) {
    instance = MakeObject<KLRInstance3d>();
    instance->SetName(name);
    // A stream with targets needs the first one to be an instance that accepts the child. If not,
    // the link stays empty and the next record for this index tries again. Without targets the
    // instance gets no parent here.
    if (context_.stream->GetTargetCount() > 0) {
      KLRInstance3d* parent = context_.stream->GetTargetAs<KLRInstance3d>(0);
      if (!parent || !parent->AppendChild(instance.Get(), GetRepository())) return nullptr;
    }
  }

  // An instance found by name may already have a geometry, which is then kept and filled.
  if (!instance->GetGeometry()) {
    const std::string geometryName = BuildObjectName(StreamObjectKind::Geometry, index);
    const ComPtr<KLRGeometry3d> found = FindObject<KLRGeometry3d>(geometryName);
    instance->SetGeometry(found ? found.Get() : MakeOwnedObject<KLRGeometry3d>(geometryName).Get());
    instance->SetDirty(true);
  }
  link.Set(instance.Get());
  return link.Get();
}

// ---- Materials

bool StreamObjectBuilder::BuildMaterial(int32_t index, const KLRStreamMaterialRecord& record) {
  KLRMaterial* material = GetOrCreateMaterial(index);
  if (!material) return false;

  MaterialEntry& entry = materials_[index];
  // Values are set until a record has changed something; after that, a repeated record can only
  // add textures.
  bool changed = !entry.applied && ApplyValues(*material, record);
  // `|=` does not short-circuit, so textures are attached whether or not a value changed.
  changed |= AttachTextures(*material, record);
  if (changed) material->SetDirty(true);
  entry.applied |= changed;

  // Emptying the list settles each waiting mesh once. An opaque material leaves the instance
  // alone, because another of its materials may have made it translucent.
  for (const int32_t mesh : std::exchange(entry.pending, {})) {
    KLRInstance3d* instance = material->GetOpacity() < 1 ? GetOrCreateMeshInstance(mesh) : nullptr;
    if (!instance) continue;
    instance->SetTranslucent(true);
    instance->SetDirty(true);
  }
  return changed;
}

bool StreamObjectBuilder::AttachTextures(KLRMaterial& material, const KLRStreamMaterialRecord& record) {
  bool changed = false;
  const auto attach = [&](TextureKind kind, FourCC id, int32_t index) {
    // A texture already in place is kept, whoever set it.
    if (IsFromScene(material, id) || material.GetTexture(kind)) return;
    // An index out of range gives null, so the material simply goes without that texture.
    if (KLRTexture* texture = GetOrCreateTexture(index)) changed |= material.SetTexture(kind, texture);
  };
  attach(TextureKind::Diffuse, "dift"_cc, record.diffuseTexture);
  attach(TextureKind::Light, "envt"_cc, record.environmentTexture);
  // A smaller record ends before this field, which must then not be read.
  if (record.size >= KLRStreamMaterialRecord::kSizeWithBump) attach(TextureKind::Bump, "bump"_cc, record.bumpTexture);

  // BuildTexture reads the flag when it copies a frame, so it affects only images copied after
  // this point. The index check keeps stray numbers out of the map.
  if (IsRecordIndex(record.environmentTexture)) textures_[record.environmentTexture].flip = context_.envFlip;
  return changed;
}

// ---- Textures

bool StreamObjectBuilder::BuildTexture(int32_t index, IMediaSource& record) {
  KLRTexture* texture = GetOrCreateTexture(index);
  if (!texture) return false;

  TextureEntry& entry = textures_[index];
  const uint32_t serial = record.GetSerial();
  // The serial is stored even if no frame comes, so the same version is not asked for twice.
  // Serials 1, 1, 2 fetch two frames. Entries start at 0, so a serial of 0 counts as known.
  const KLRStreamFrame* frame = std::exchange(entry.serial, serial) != serial ? record.GetFrame() : nullptr;
  if (!frame) return false;

  const bool copied = CopyFrame(*frame, entry.flip, *texture);
  // FrameDone stands first so that the record hears of it even when the copy failed.
  return Succeeded(record.FrameDone()) && copied;
}

// ---- Meshes

bool StreamObjectBuilder::BuildMesh(int32_t index, IMediaSource2& record) {
  KLRInstance3d* instance = GetOrCreateMeshInstance(index);
  KLRGeometry3d* geometry = instance ? instance->GetGeometry() : nullptr;
  if (!geometry) return false;

  const uint32_t serial = record.GetSerial();
  // Stored before the checks, so a version that they reject is not tried again until the serial
  // changes.
  if (std::exchange(meshes_[index].serial, serial) == serial) return false;
  const ComPtr<IStreamMesh> mesh = record.GetMeshData();
  const KLRStreamMeshData* data = mesh ? mesh->GetDescriptor() : nullptr;
  if (!data) return false;

  const std::span<const StreamMaterialSlot> slots = mesh->GetMaterialSlots();
  // The order matters: FillGeometry relies on the soundness check, and too few faces must leave
  // the geometry untouched. The status is asked last, so a failure there keeps the copied data but
  // assigns no materials.
  if (!IsSoundMeshVersion(*data, slots, geometry->GetMesh()) || !ReachesMinimumFaces(*geometry, data->faces.size()) ||
      !FillGeometry(*geometry, *data, slots.size()) || Failed(mesh->GetStatus())) {
    return false;
  }
  AssignMaterials(index, *instance, slots);
  return true;
}

bool StreamObjectBuilder::ReachesMinimumFaces(KLRGeometry3d& geometry, size_t faces) const {
  const std::optional<int32_t> minimum = geometry.GetValue<int32_t>(kMinimumFaces);
  if (!minimum) return true;
  // With a minimum of 500, a version of 400 faces is held back and one of 500 passes. The
  // comparison respects the sign, so a negative minimum holds nothing back.
  if (std::cmp_greater(*minimum, faces)) return false;

  // The marker is added only after a successful post. The event thus comes once per geometry, and
  // a failed post is repeated with the next version.
  if (!geometry.HasProperty(kMinimumFacesPosted) &&
      PostStreamEvent(context_.scene, "MinPolyCount:", geometry.GetName().View())) {
    geometry.AddProperty(kMinimumFacesPosted, property_type::kInt);
  }
  return true;
}

void StreamObjectBuilder::AssignMaterials(int32_t meshIndex, KLRInstance3d& instance,
                                          std::span<const StreamMaterialSlot> slots) {
  bool translucent = false;
  for (int32_t i = 0; i < std::ssize(slots); ++i) {
    KLRMaterial* material = GetOrCreateMaterial(slots[i].material);
    if (!material) continue;
    // A material already in the slot stays, whether the scene or an earlier version put it there.
    if (!instance.GetMaterial(i)) instance.SetMaterial(i, material, GetRepository());

    MaterialEntry& entry = materials_[slots[i].material];
    (slots[i].textured ? entry.usedTextured : entry.usedUntextured) = true;
    // The opacity counts only once the record has been applied; until then the mesh waits for
    // BuildMaterial.
    if (entry.applied) {
      translucent |= material->GetOpacity() < 1;
    } else {
      entry.pending.push_back(meshIndex);
    }
  }
  // Set outright, so a new version can also turn translucency off. Materials still pending can
  // turn it on again later.
  instance.SetTranslucent(translucent);
  instance.SetDirty(true);
}

}  // namespace dioramix
