#pragma once

#include <span>

#include "host/service_link.h"

namespace dioramix {

class KLRScene;

/// Hands records of a page's use to the host's "IDataTracking" component, if it has one.
class DataTracking {
 public:
  explicit DataTracking(const ServiceLink& link) : link_(link) {}

  /// Makes the component afresh; without a host, drops it.
  void SetUp();

  /// False only if the component refused the record.
  bool SendProperties(std::string_view text) { return Send("DTSetProps", text); }

  /// For the end of a connection: sends the first of `urls` that is taken, and then the text that `scene`, which may be
  /// null, has collected.
  void Flush(std::span<const String> urls, KLRScene* scene);

 private:
  bool Send(std::string_view name, std::string_view data);

  const ServiceLink& link_;
  ComPtr<IUnknown> component_;
};

}  // namespace dioramix
