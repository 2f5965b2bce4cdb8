#pragma once

// What a mesh stream asks of the host's mesh reader, and the records that it gets. No index or length is trusted.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/matrix34.h"
#include "media/reader_interfaces.h"
#include "scene/objects/mesh.h"
#include "scene/objects/vertex_group.h"
#include "scene/render_mode.h"

namespace dioramix {

enum class RecordKind {
  Material,  ///< Answers IKlr3ReaderData.
  Image,     ///< Answers IMediaSource.
  Mesh,      ///< Answers IMediaSource2.
};

/// The records of each kind are numbered from 0 and below this. A negative index in a record means none.
inline constexpr int32_t kMaxStreamRecords = 1 << 18;

// ---- Materials

/// Colours are red, green and blue from 0 to 1. Textures are the indices of image records.
struct KLRStreamMaterialRecord {
  /// The versions of the record, by their size in a stream. Each adds a field.
  static constexpr uint32_t kBasicSize = 72;
  static constexpr uint32_t kSizeWithBump = 76;
  static constexpr uint32_t kSizeWithMode = 80;

  uint32_t size = kSizeWithMode;
  Point3 diffuse;
  Point3 specular;
  Point3 ambient;
  Point3 emissive;
  int32_t specularStrength = 0;  ///< 0 to 255.
  int32_t transparency = 0;      ///< 0 to 255.
  int32_t environmentTexture = -1;
  int32_t diffuseTexture = -1;
  int32_t bumpTexture = -1;
  RenderMode mode = RenderMode::Default;
};

class IKlr3ReaderData : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B76-6A1D-4F38-9E47-B12D80C6F5A1"};

  virtual ResultCode GetMaterial(KLRStreamMaterialRecord& record) = 0;
};

// ---- Meshes

struct StreamFaceGroup {
  std::string name;
  std::vector<uint8_t> bits;  ///< Face f is bit f % 8 of byte f / 8.
};

struct StreamNamedArray {
  std::string name;
  std::vector<MorphEntry> entries;
};

/// One version of a mesh, with the meanings of Mesh. An empty array leaves the geometry's as it is.
struct KLRStreamMeshData {
  std::vector<Point3> positions;
  std::vector<Point3> normals;
  std::vector<Point3> auxPoints;
  std::vector<Point2> texCoords;

  std::vector<Triangle> faces;
  std::vector<uint32_t> faceMaterials;  ///< The material slot. This and the rest have one element for each face.
  std::vector<Triangle> normalIndices;
  std::vector<Triangle> texCoordIndices;
  std::vector<uint32_t> smoothingGroups;
  std::vector<Point3> faceNormals;

  std::vector<StreamFaceGroup> faceGroups;
  std::optional<std::vector<StreamNamedArray>> namedArrays;  ///< The morph groups; they replace the geometry's.

  std::optional<Matrix34> transform = Matrix34::Identity();  ///< Needed, unless the scene gives the object matrix.
  std::optional<int32_t> backFaceDir;
  std::optional<float> creaseAngle;  ///< In degrees.
};

struct StreamMaterialSlot {
  int32_t material = -1;  ///< The index of a material record.
  bool textured = true;   ///< False: this mesh has no use for the material's diffuse texture.
};

class IStreamMesh : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B77-6A1D-4F38-9E47-B12D80C6F5A1"};

  /// Both last as long as this object. Null on failure.
  virtual const KLRStreamMeshData* GetDescriptor() = 0;
  virtual std::span<const StreamMaterialSlot> GetMaterialSlots() = 0;

  /// Negative: the slots are not to be given their materials this time.
  virtual ResultCode GetStatus() = 0;
};

/// A mesh that may be refined.
class IMediaSource2 : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B78-6A1D-4F38-9E47-B12D80C6F5A1"};

  /// Changes with each version; 0 before the first.
  virtual uint32_t GetSerial() = 0;

  /// The present version; null on failure.
  virtual ComPtr<IStreamMesh> GetMeshData() = 0;
};

/// A mesh record that wants a word from its stream. It is always 0.
class IStreamRecordSink : public virtual IUnknown {
 public:
  static constexpr Guid kId{"76614742-A61D-4707-AB4D-1A1BB3B06836"};

  virtual void SetContext(uint32_t context) = 0;
};

// ---- The reader

/// The objects that records become. An instance and its geometry have the index of their mesh record.
enum class StreamObjectKind { Instance, Geometry, Texture, Material };

class IStreamDirectory : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B79-6A1D-4F38-9E47-B12D80C6F5A1"};

  /// Nothing leaves the name to the stream. An object that the scene already has under this name is used.
  virtual std::optional<std::string> GetName(StreamObjectKind kind, int32_t index) = 0;
};

class IKlr3ReaderSink : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DCA1B721-9EDD-11D3-A5C8-00105AE20BF6"};

  /// Announces a new record. This is when an image gets its allocator, so it comes before any decoding.
  virtual void OnRecord(RecordKind kind, IUnknown& record) = 0;
};

struct IndexedRecord {
  int32_t index = 0;
  ComPtr<IUnknown> record;
};

/// Also answers IImageFrames, and may answer IStreamRecord.
class IKlr3Reader : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DCA1B724-9EDD-11D3-A5C8-00105AE20BF6"};
  static constexpr std::string_view kClassPath = "Classes/Kalore/Klr3Reader";

  /// Null while there is none.
  virtual ComPtr<IStreamDirectory> OpenDirectory() = 0;

  /// Holds `sink` until the reader is closed.
  virtual ResultCode Subscribe(RecordKind kind, IKlr3ReaderSink& sink) = 0;

  /// All records of that kind so far, changed or not.
  virtual ResultCode GetRecords(RecordKind kind, std::vector<IndexedRecord>& records) = 0;
};

/// What a reader has learnt of the stream as a whole. Both answer nothing while it cannot tell.
class IStreamRecord : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B7A-6A1D-4F38-9E47-B12D80C6F5A1"};

  /// A flag: the rows of environment textures run top-down.
  static constexpr uint32_t kUprightEnvironment = 0x1;

  /// A state: the stream needs a newer reader than this one.
  static constexpr int32_t kNeedsReplacing = 1;

  virtual std::optional<uint32_t> GetFlags() = 0;
  virtual std::optional<int32_t> GetState() = 0;
};

}  // namespace dioramix
