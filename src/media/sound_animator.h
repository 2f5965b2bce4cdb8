#pragma once

#include <memory>
#include <string_view>

#include "animation/time_base.h"
#include "component/host_interfaces.h"

namespace dioramix {

class Sound;

/// Plays a WAV or MP3 file, and hands its children the playback position as their time. Every start plays from the
/// beginning. Nothing marks the end: the element keeps running, with the position at the sound's length.
///
/// Properties: 'Path' is SetPath; 'styp' is the type, such as "wav", of a file whose name does not tell.
class KLRSoundAnimator : public Component<KLRSoundAnimator, KLRTimeBase> {
 public:
  static constexpr Guid kId = class_id::kSoundAnimator;
  static constexpr FourCC kTypeCode = "snd_"_cc;
  static PropertyRows Properties();

  KLRSoundAnimator();
  ~KLRSoundAnimator() override;

  /// Also answers 'isnd'.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  void ReleaseLinks() override;

  void SetServices(IHostServices* services) { services_ = services; }

  /// Stops, closes the present sound and has the host fetch `url`; an empty one only closes. The present path again
  /// changes nothing. False without services and when the host refuses at once.
  bool SetPath(std::string_view url);
  const String& GetPath() const { return path_; }

  /// The end of the download. On success posts "KLRLoadDone:" with the element's name (or "Sound"), even for a file
  /// that cannot be played, and opens the file, which the next tick of a running, visible element plays.
  void OnSoundLoaded(ResultCode result, const FilePath& localFile);

  /// Whether the children's time is the fraction played instead of seconds. Default false.
  void SetNormalizedTime(bool on) { normalizedTime_ = on; }
  bool GetNormalizedTime() const { return normalizedTime_; }

  /// Also cancels the download.
  void ClearChildren() override;
  void ClearTime() override;
  bool SetRunning(bool running) override;
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  class Download;

  bool SetSoundType(std::string_view type);
  void CancelDownload();
  void PostLoadDone();
  float GetChildrenTime() const;

  ComPtr<IHostServices> services_;
  ComPtr<Download> download_;
  std::unique_ptr<Sound> sound_;
  String path_;
  String soundType_;
  bool startPending_ = false;
  bool normalizedTime_ = false;
};

}  // namespace dioramix
