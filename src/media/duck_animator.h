#pragma once

#include <cstdint>
#include <string_view>

#include "animation/base_animator.h"
#include "component/host_interfaces.h"
#include "imaging/rasterizer_interface.h"
#include "media/movie_entry_points.h"

namespace dioramix {

/// Plays a movie file into the top-left corner of its first target, a texture. The host's decoder module writes the
/// pixels; this element starts, pauses and rewinds it, and marks the texture dirty while it runs.
class KLRDuckAnimator : public Component<KLRDuckAnimator, KLRBaseAnimator> {
 public:
  static constexpr Guid kId = class_id::kDuckAnimator;
  static constexpr FourCC kTypeCode = "duck"_cc;

  /// Every movie is drawn at this size, in pixels.
  static constexpr int32_t kFrameWidth = 320;
  static constexpr int32_t kFrameHeight = 240;

  /// Also answers 'iduk'.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  void ReleaseLinks() override;

  void SetServices(IHostServices* services) { services_ = services; }

  /// Takes a local path or a "file://" URL, and opens it at once if the module is loaded. False for a null name.
  bool SetFile(const String& name);
  /// Only stores the text.
  void SetFileName(std::string_view name) { fileName_ = name; }
  const String& GetPath() const { return fileName_; }

  /// Loads the module, points it at the texture and opens the file, if there is one. A texture without pixels gets
  /// them; any other must hold an image of 32 bits that a frame fits into. False, with nothing loaded, for a module
  /// that lacks an entry point or a target that is no such texture; a file that cannot be played does not count.
  bool LoadAndOpen();
  void Unload();
  /// The host's answer to the request for the module that Prepare makes when LoadAndOpen fails.
  void OnModuleReady(ResultCode result);

  /// False without services or targets, and when the host refuses the module.
  bool Prepare() override;
  bool Reset(bool recursive) override;
  bool SetRunning(bool running) override;
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  bool LoadModule();
  bool CreateContext();

  ComPtr<IHostServices> services_;
  String fileName_;
  ComPtr<IRasterizer> image_;  ///< What the decoder draws into. The texture may let go of it at any time.
  ComPtr<IHostModule> module_;
  MovieEntryPoints decoder_;  ///< All set while there is a module, all null otherwise.
};

}  // namespace dioramix
