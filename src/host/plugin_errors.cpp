/*
 * Keeps no errors itself: they are posted to the host under a name, and reading or clearing them
 * takes another message with that name.
 */
#include "host/plugin_errors.h"

namespace dioramix {
namespace {

String ReadErrors(const ServiceLink& link, MessageKind kind, const String& name) {
  // The host is given this string's address to write its answer to, so the result stays empty if
  // nothing is written.
  String text;
  link.SendToHost(kind, name.CStr(), &text);
  return text;
}

}  // namespace

void SetPluginError(const ServiceLink& link, const String& name, const String& text) {
  link.SendToHost(MessageKind::PostText, name.CStr(), text.CStr());
}

void ReportPluginErrorCode(const ServiceLink& link, const String& name, int32_t code) {
  // The code travels as decimal text, so it is read back in the same way as a written message.
  SetPluginError(link, name, std::to_string(code));
}

void ClearPluginErrors(const ServiceLink& link, const String& name) {
  link.SendToHost(MessageKind::ClearTexts, name.CStr());
}

String GetLastPluginError(const ServiceLink& link, const String& name) {
  return ReadErrors(link, MessageKind::GetLastText, name);
}

String GetAllPluginErrors(const ServiceLink& link, const String& name) {
  return ReadErrors(link, MessageKind::GetAllTexts, name);
}

}  // namespace dioramix
