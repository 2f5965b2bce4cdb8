#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/hosted_scene.h"
#include "host/service_link.h"

namespace dioramix {

class IRasterDevice;

/// Loads the page's inline text, and then a list of URLs one after another. What goes wrong is posted to the host under
/// kLoadErrorsName, and the list goes on.
class LoadingSequence {
 public:
  LoadingSequence(const ServiceLink& link, HostedScene& scene);
  ~LoadingSequence();

  /// Queues `url`, resolved against the page's "basehref" or else its location. An empty one succeeds and adds nothing.
  bool AddUrl(const String& url);

  /// The first few that were loaded, and those still to come.
  std::span<const String> GetUrls() const { return urls_; }

  /// Tells the host that the component is waiting for its first download, and later that it no longer is.
  void AnnounceConnection();

  /// Starts a download or deals with one that has ended. True if a description was handed to the loader.
  bool Step(IRasterDevice& device);

  /// Drops the URLs that are not loaded yet, and aborts the download in progress, whose outcome is ignored.
  void Cancel();

 private:
  class Download;

  std::optional<String> ResolveUrl(const String& url) const;
  bool ReadPageParameters(IRasterDevice& device);
  bool StepDownload(IRasterDevice& device);
  void StartDownload();
  template <class Read>
  void Load(IRasterDevice& device, Read read);

  const ServiceLink& link_;
  HostedScene& scene_;

  std::vector<String> urls_;
  size_t currentIndex_ = 0;
  ComPtr<Download> download_;  ///< Of the current URL; null until it has been started.
  bool parametersRead_ = false;
  bool announced_ = false;
};

}  // namespace dioramix
