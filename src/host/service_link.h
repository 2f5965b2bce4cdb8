#pragma once

#include "component/host_interfaces.h"

namespace dioramix {

/// A component's hold on its host and on the host's site. Without either, what is asked of it does not happen.
class ServiceLink {
 public:
  /// Null lets go of both.
  void SetServices(IComponentMgr* host);

  IComponentMgr* GetServices() const { return host_.Get(); }
  IHostSite* GetSite() const { return site_.Get(); }

  /// False when the receiver takes no messages, or not this one.
  bool SendToHost(MessageKind kind, Word id, Word data = {}) const;
  bool SendToSite(Word context, MessageKind kind, Word id, Word data) const;

  /// A value of the page, by its code or by its name; empty when there is none.
  String ReadPageText(FourCC id) const { return ReadPageText(MessageKind::GetTextByCode, id); }
  String ReadPageText(const char* name) const { return ReadPageText(MessageKind::GetTextByName, name); }

  /// Makes one of the host's installed components; null if it has none of that name that is recent enough.
  ComPtr<IUnknown> CreateComponent(std::string_view name) const;
  /// Has the host fetch it. `sink` may be null.
  ResultCode RequestComponent(std::string_view name, IComponentRequestSink* sink) const;

  /// Passes a notification of IComponentRequestSink on to the host's own sink; kOk if it has none.
  template <class... Values>
  ResultCode NotifyRequestSink(ResultCode (IComponentRequestSink::*notification)(Values...), Values... values) const {
    const ComPtr<IComponentRequestSink> sink = host_ ? host_->GetRequestSink() : nullptr;
    return sink ? (*sink.*notification)(values...) : kOk;
  }

 private:
  String ReadPageText(MessageKind kind, Word id) const;

  ComPtr<IComponentMgr> host_;
  ComPtr<IHostSite> site_;
};

}  // namespace dioramix
