/*
 * Passes load errors to the host's message handler, and drops them if the host has none.
 */
#include "scene/load_errors.h"

#include <string>

namespace dioramix {

void PostLoadErrors(IHostServices* services, std::string_view lines) {
  const ComPtr<IMessageHandler> host = Query<IMessageHandler>(services);
  if (!host || lines.empty()) return;
  // The handler takes a C string, and a view need not end in a null.
  const String text = lines;
  host->HandleMessage(nullptr, MessageKind::PostText, kLoadErrorsName, text.CStr());
}

void PostLoadFailure(IHostServices* services) { PostLoadErrors(services, std::to_string(kLoadFailedCode)); }

String DescribeRefusedLoad(std::string_view path, std::string_view reason) {
  FilePath file;
  // A path that is refused as a URL is named as given.
  const std::string name = file.SetFromUrl(path) ? file.Str() : std::string(path);
  return name + ": not loaded: " + std::string(reason) + " \n";
}

}  // namespace dioramix
