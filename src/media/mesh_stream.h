#pragma once

#include <optional>
#include <string_view>

#include "media/mesh_reader_interfaces.h"
#include "media/stream_animator.h"
#include "media/stream_object_builder.h"
#include "scene/mesh_stream_interface.h"

namespace dioramix {

/// Builds the materials, textures and meshes of a mesh file while it arrives, through the host's mesh reader. New
/// instances become children of the first target, and all objects outlive the stream. At the end it posts
/// "AnimationDone:" and then "KLRLoadDone:", each followed by its name.
///
/// Property: '?str' (read-only).
class KLRStream : public Component<KLRStream, StreamAnimator, IKLRStream> {
 public:
  static constexpr FourCC kTypeCode = "klrf"_cc;
  static PropertyRows Properties();

  /// Also answers 'itsf'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// Closes the stream.
  void ClearTime() override;

  /// Always false: a change shows in TimeFlag::Animated and on the scene's root instance.
  bool Tick(IRasterDevice* device, float parentTime) override;

  void SetScene(KLRScene* scene) override;

  /// Objects that the file does not name are called like "base_MESH_3", "base_TEXTURE_0" and "base_MATERIAL_2".
  bool SetBaseName(std::string_view name) override { return baseName_.Assign(name); }
  const String& GetBaseName() const { return baseName_; }

  bool Open(std::string_view path) override;
  void Close() { CloseStream(); }

  /// Has ticks do nothing until the next `Open`.
  void Stop() { OnReaderAvailable(kFailed); }
  bool OnReaderAvailable(int32_t result) override;

 private:
  void CloseStream() override;
  void Finish();
  bool RequestReader();
  bool CreateReader();
  bool ReplaceOutdatedReader();
  void LearnEnvironmentFlip();

  /// Whether anything was built; nothing on failure.
  std::optional<bool> CollectRecords();

  ComPtr<IKlr3Reader> reader_;
  ComPtr<IStreamDirectory> directory_;
  StreamObjectBuilder builder_;
  String baseName_;
  std::optional<bool> envFlip_;  ///< Once the reader has told.
  bool requestDone_ = false;     ///< The host has been asked for a reader once, and is not asked again.
};

}  // namespace dioramix
