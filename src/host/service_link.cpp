/*
 * Holds a component's host and site, and sends messages and component requests to them. Both are
 * set together by SetServices, and without them calls fail quietly.
 */
#include "host/service_link.h"

namespace dioramix {
namespace {

constexpr uint32_t kMinimumComponentVersion = 0x03000350;

bool Send(IUnknown* receiver, Word context, MessageKind kind, Word id, Word data) {
  const ComPtr<IMessageHandler> handler = Query<IMessageHandler>(receiver);
  return handler && handler->HandleMessage(context, kind, id, data);
}

}  // namespace

void ServiceLink::SetServices(IComponentMgr* host) {
  host_ = host;
  // The site is asked for once, here; a later change of it goes unnoticed until SetServices is
  // called again.
  site_ = host ? host->GetSite() : nullptr;
}

bool ServiceLink::SendToHost(MessageKind kind, Word id, Word data) const {
  return Send(host_.Get(), nullptr, kind, id, data);
}

bool ServiceLink::SendToSite(Word context, MessageKind kind, Word id, Word data) const {
  return Send(site_.Get(), context, kind, id, data);
}

String ServiceLink::ReadPageText(MessageKind kind, Word id) const {
  String text;
  // The receiver writes through the pointer passed as data. Whatever it wrote is discarded if it
  // reports failure.
  return SendToSite(nullptr, kind, id, &text) ? text : String();
}

ComPtr<IUnknown> ServiceLink::CreateComponent(std::string_view name) const {
  ComPtr<IUnknown> component;
  // Anything but kOk counts as absent.
  return host_ && host_->CreateComponentByName(name, kMinimumComponentVersion, component) == kOk ? component : nullptr;
}

ResultCode ServiceLink::RequestComponent(std::string_view name, IComponentRequestSink* sink) const {
  return host_ ? host_->RequestComponent(name, sink) : kNotFound;
}

}  // namespace dioramix
