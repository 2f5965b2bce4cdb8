/*
 * Passes scripts, messages and name lookups to the site behind `services`; each call looks the
 * host up anew and keeps nothing.
 */
#include "interaction/host_page.h"

namespace dioramix {
namespace {

bool SendToSite(IComponentMgr& host, MessageKind kind, const String& text, String* answer) {
  const ComPtr<IMessageHandler> handler = Query<IMessageHandler>(host.GetSite());
  return handler && handler->HandleMessage(nullptr, kind, text.CStr(), answer);
}

}  // namespace

// A missing host or an empty text counts as success, but a host without a site, or a script that
// fails there, gives false.
bool RunHostScript(const String& text, IHostServices* services) {
  const ComPtr<IComponentMgr> host = Query<IComponentMgr>(services);
  if (!host || text.IsEmpty()) return true;
  const ComPtr<IHostSite> site = host->GetSite();
  return site && Succeeded(site->RunScript(text));
}

bool SendHostMessage(const String& text, IHostServices* services) {
  const ComPtr<IComponentMgr> host = Query<IComponentMgr>(services);
  return !host || text.IsEmpty() || SendToSite(*host, MessageKind::SendScriptText, text, nullptr);
}

String GetHostValue(const String& name, IHostServices* services) {
  const ComPtr<IComponentMgr> host = Query<IComponentMgr>(services);
  String value;
  // Text that a failing handler left in `value` is dropped.
  return host && SendToSite(*host, MessageKind::GetTextByName, name, &value) ? value : String();
}

}  // namespace dioramix
