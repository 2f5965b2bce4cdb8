/*
 * Imports a glTF file step by step as its owner polls IsComplete. A poll waits for the source,
 * then parses it and requests the files it names, waits for those, and at last builds all records
 * in one go. Meshes are converted there and then, while pictures are decoded when a frame is asked
 * for. Records are stored by kind and announced to sinks as they are made, so a sink has to
 * subscribe before that poll. Exceptions end in IsComplete or GetFrame, which report them to the
 * data source concerned.
 */
#include "outside/mesh/gltf_reader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "outside/mesh/gltf_directory.h"
#include "outside/mesh/gltf_materials.h"
#include "outside/mesh/gltf_mesh.h"

namespace dioramix {
namespace {

using State = IStreamDataSource::State;

/// In vertices and faces, of all nodes together.
Allowance MeshAllowance(uint64_t inputSize) {
  // A file of 1 MiB gets 2097152 + 4 * 1048576 = 6291456. The upper limit applies from 15.5 MiB
  // on.
  constexpr uint64_t kLeast = 1 << 21, kPerByte = 4, kMost = 1 << 26;
  return Allowance(std::min(kLeast + kPerByte * inputSize, kMost));
}

/// In pixels, of all textures together.
Allowance PixelAllowance(uint64_t inputSize) {
  // Starts at 33554432 pixels and reaches its limit of 536870912 at an input of 983040 bytes.
  constexpr uint64_t kLeast = 1 << 25, kPerByte = 512, kMost = 1 << 29;
  return Allowance(std::min(kLeast + kPerByte * inputSize, kMost));
}

class MaterialRecord : public Implements<MaterialRecord, IKlr3ReaderData> {
 public:
  explicit MaterialRecord(const KLRStreamMaterialRecord& values) : values_(values) {}

  ResultCode GetMaterial(KLRStreamMaterialRecord& record) override {
    record = values_;
    return kOk;
  }

 private:
  const KLRStreamMaterialRecord values_;
};

class MeshData : public Implements<MeshData, IStreamMesh> {
 public:
  explicit MeshData(ConvertedMesh mesh) : mesh_(std::move(mesh)) {}

  // Points into this object, so it is valid as long as the object lives.
  const KLRStreamMeshData* GetDescriptor() override { return &mesh_.data; }
  std::span<const StreamMaterialSlot> GetMaterialSlots() override { return mesh_.slots; }
  ResultCode GetStatus() override { return kOk; }

 private:
  const ConvertedMesh mesh_;
};

/// Hands its one version over whole: once that has been built, the memory is free for the next mesh to be built in.
class MeshRecord : public Implements<MeshRecord, IMediaSource2> {
 public:
  explicit MeshRecord(ConvertedMesh mesh) : data_(MakeObject<MeshData>(std::move(mesh))) {}

  uint32_t GetSerial() override { return 1; }
  /// Null after the first call, as a builder asks only once for each serial.
  ComPtr<IStreamMesh> GetMeshData() override { return std::move(data_); }

 private:
  ComPtr<IStreamMesh> data_;
};

/// Decodes on demand, so that only one of a model's pictures exists twice at a time.
class ImageRecord : public Implements<ImageRecord, IMediaSource> {
 public:
  /// `origin` is the file that `image` came from.
  ImageRecord(GltfResource image, const GltfTexture& texture, ComPtr<IStreamDataSource> origin,
              std::shared_ptr<Allowance> pixels)
      : image_(std::move(image)), texture_(texture), origin_(std::move(origin)), pixels_(std::move(pixels)) {}

  void SetFrameAllocator(IMediaSink& allocator) override { allocator_ = &allocator; }
  uint32_t GetSerial() override { return 1; }

  // Decodes at the first call and then returns the same frame until FrameDone. Null without an
  // allocator or if decoding fails; after a failure the next call tries again.
  const KLRStreamFrame* GetFrame() override {
    try {
      if (!frame_ && allocator_) frame_ = DecodeTexture(image_.bytes, texture_, *allocator_, *pixels_);
    } catch (const std::exception& error) {
      // Goes to the picture's own file if it has one, so that the message names the right culprit.
      origin_->ReportDamage(error.what());
    }
    return frame_.get();
  }

  ResultCode FrameDone() override {
    // Frees the pixels. A later GetFrame decodes again and spends from the allowance again.
    frame_.reset();
    return kOk;
  }

 private:
  // Carries its own share of the storage, because the document is gone by the time a frame is
  // asked for.
  const GltfResource image_;
  const GltfTexture texture_;
  const ComPtr<IStreamDataSource> origin_;
  // Shared by all pictures of a model, so that together they stay within one limit.
  const std::shared_ptr<Allowance> pixels_;
  ComPtr<IMediaSink> allocator_;
  std::unique_ptr<KLRStreamFrame> frame_;
};

/// The files that a document names.
class SideFiles {
 public:
  /// Starts fetching the resource's file, if it has one. False for a path outside the folder of `model`.
  bool Request(IStreamDataSource& model, const GltfResource& resource) {
    if (resource.path.empty()) return true;
    // Resources with the same path share an entry, so their file is opened once.
    File& file = files_[resource.path];
    if (!file.source) file.source = model.OpenRelative(resource.path);
    if (!file.source) model.ReportDamage("names a file that is not within its folder");
    return file.source != nullptr;
  }

  bool ArePending() const {
    return std::any_of(files_.begin(), files_.end(), [](const auto& entry) {
      // A file that could not be opened has no source and does not hold up the others.
      return entry.second.source && entry.second.source->GetState() == State::Pending;
    });
  }

  /// Gives a resource of `document` the contents of its file, if it has one. False if that did not arrive.
  bool Load(GltfDocument& document, GltfResource& resource) {
    if (resource.path.empty()) return true;
    File& file = files_[resource.path];
    if (!file.source || file.source->GetState() != State::Arrived) return false;
    // The first resource reads the file and later ones share its contents, so its size is counted
    // once.
    if (!file.contents) {
      file.contents = std::make_shared<std::string>();
      if (Failed(file.source->ReadAll(*file.contents))) file.source->ReportDamage("cannot be read");
      document.inputSize += file.contents->size();
    }
    resource.SetContents(file.contents);
    return true;
  }

  // Null for a resource without a path, whose entry is made empty by this lookup.
  IStreamDataSource* GetSource(const GltfResource& resource) { return files_[resource.path].source.Get(); }

 private:
  struct File {
    ComPtr<IStreamDataSource> source;
    std::shared_ptr<std::string> contents;
  };

  std::map<std::string, File> files_;
};

/// A parsed file that waits for those that it names.
struct PendingModel {
  explicit PendingModel(std::string file) : document(std::move(file)), materials(document) {}

  // Must be declared before the materials, which are built from it.
  GltfDocument document;
  GltfMaterials materials;
  SideFiles sideFiles;
};

class GltfReader : public Implements<GltfReader, IKlr3Reader, IImageFrames, IStreamRecord> {
 public:
  ResultCode SetDataSource(IStreamDataSource& source) override {
    source_ = &source;
    return kOk;
  }

  // Does the next step of the import, if there is one. Without a source, or after failure or
  // success, it just repeats the answer. False therefore means either pending or failed, which
  // HasFailed tells apart.
  bool IsComplete() override {
    if (!source_ || failed_ || directory_) return directory_ != nullptr;
    try {
      failed_ = !Advance();
    } catch (const std::exception& error) {
      failed_ = true;
      source_->ReportDamage(error.what());
    }
    // Drops records made before the failure. The flag outlasts Close, so GetRecords goes on
    // returning kFailed.
    if (failed_) Close();
    return directory_ != nullptr;
  }

  bool HasFailed() override { return failed_; }

  void Close() override {
    source_.Reset();
    pending_.reset();
    sinks_.clear();
    records_.clear();
    directory_.Reset();
  }

  ComPtr<IStreamDirectory> OpenDirectory() override { return directory_; }

  ResultCode Subscribe(RecordKind kind, IKlr3ReaderSink& sink) override {
    sinks_[kind] = &sink;
    return kOk;
  }

  ResultCode GetRecords(RecordKind kind, std::vector<IndexedRecord>& records) override {
    records = records_[kind];
    return failed_ ? kFailed : kOk;
  }

  std::optional<uint32_t> GetFlags() override { return kUprightEnvironment; }
  std::optional<int32_t> GetState() override { return 0; }

 private:
  /// False on a failure that the user has been told of.
  bool Advance() {
    // True means to go on polling, so a pending source is no failure, while any other state short
    // of arrival is.
    if (source_->GetState() != State::Arrived) return source_->GetState() == State::Pending;
    if (!pending_ && !Parse()) return false;
    if (pending_->sideFiles.ArePending()) return true;

    // Taken out of the member, so the parsed document is freed however this function ends.
    const std::unique_ptr<PendingModel> model = std::move(pending_);
    // A model cannot do without its buffers, so one that did not arrive ends the import.
    for (GltfResource& buffer : model->document.buffers) {
      if (!model->sideFiles.Load(model->document, buffer)) return false;
    }
    const auto names = MakeObject<GltfDirectory>();
    // Has to come before the meshes: loading the picture files adds to inputSize, from which the
    // allowance for meshes is worked out.
    AddImages(*model, *names);
    AddMeshes(model->document, *names);
    AddMaterials(*model, *names);
    directory_ = names;
    return true;
  }

  bool Parse() {
    std::string file;
    if (Failed(source_->ReadAll(file))) throw DamagedFile("cannot be read");
    pending_ = std::make_unique<PendingModel>(std::move(file));

    const auto request = [this](const GltfResource& resource) {
      return pending_->sideFiles.Request(*source_, resource);
    };
    const GltfDocument& document = pending_->document;
    // The result is ignored, as a model is still of use without a picture. Buffers below decide
    // whether parsing succeeds.
    for (const GltfTexture& texture : pending_->materials.textures) request(document.images[texture.image]);
    return std::all_of(document.buffers.begin(), document.buffers.end(), request);
  }

  void AddImages(PendingModel& model, GltfDirectory& names) {
    GltfDocument& document = model.document;
    // The amount depends on the size of all picture files, which is known after the loop. The
    // records share this object and so see the value set then.
    const auto pixels = std::make_shared<Allowance>(0);
    for (int32_t i = 0; i < std::ssize(model.materials.textures); ++i) {
      const GltfTexture& texture = model.materials.textures[i];
      GltfResource& image = document.images[texture.image];
      // Added even if the picture is missing, so that names keep step with texture indices. The
      // record is then skipped, which leaves a gap in the indices and moves no other.
      names.Add(StreamObjectKind::Texture, image.name);
      if (!model.sideFiles.Load(document, image)) continue;

      IStreamDataSource* ownFile = model.sideFiles.GetSource(image);
      AddRecord(
          RecordKind::Image, i,
          MakeObject<ImageRecord>(document.GetImage(texture.image), texture, ownFile ? ownFile : source_, pixels));
    }
    *pixels = PixelAllowance(document.inputSize);
  }

  void AddMeshes(const GltfDocument& document, GltfDirectory& names) {
    const GltfNodes nodes(document.model);
    // One allowance for all nodes: a mesh that several nodes show is converted, and paid for, once
    // for each.
    Allowance allowance = MeshAllowance(document.inputSize);
    for (int32_t i = 0; i < std::ssize(nodes.shown); ++i) {
      // Numbered by place among the shown nodes: if nodes 2 and 5 are shown, their meshes are 0
      // and 1. The two names below follow the same order.
      AddRecord(RecordKind::Mesh, i, MakeObject<MeshRecord>(ConvertMesh(document, nodes, nodes.shown[i], allowance)));
      const tinygltf::Node& node = document.model.nodes[nodes.shown[i]];
      names.Add(StreamObjectKind::Instance, node.name);
      names.Add(StreamObjectKind::Geometry, document.model.meshes[node.mesh].name);
    }
  }

  void AddMaterials(const PendingModel& model, GltfDirectory& names) {
    const std::vector<tinygltf::Material>& materials = model.document.model.materials;
    for (const tinygltf::Material& material : materials) names.Add(StreamObjectKind::Material, material.name);
    // There is one record more than there are names: three materials give three names and four
    // records, the last being the default.
    for (int32_t i = 0; i < std::ssize(model.materials.records); ++i) {
      AddRecord(RecordKind::Material, i, MakeObject<MaterialRecord>(model.materials.records[i]));
    }
  }

  void AddRecord(RecordKind kind, int32_t index, ComPtr<IUnknown> record) {
    // Kinds that nobody subscribed to have a null sink here and are just stored.
    if (const ComPtr<IKlr3ReaderSink>& sink = sinks_[kind]) sink->OnRecord(kind, *record);
    records_[kind].push_back({index, std::move(record)});
  }

  // Null before SetDataSource and again after Close, which stops further steps.
  ComPtr<IStreamDataSource> source_;
  // Exists from parsing until all the named files have arrived or failed.
  std::unique_ptr<PendingModel> pending_;
  std::map<RecordKind, ComPtr<IKlr3ReaderSink>> sinks_;
  std::map<RecordKind, std::vector<IndexedRecord>> records_;
  ComPtr<GltfDirectory> directory_;  ///< Made last, so that having one means being complete.
  bool failed_ = false;
};

}  // namespace

ResultCode CreateGltfReader(void** out) { return CreateObject<GltfReader>(out); }

}  // namespace dioramix
