/*
 * Passes a message to the installed handler unchanged, or else prints it to standard error with
 * its line ends made uniform.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <utility>

#include "foundation/string.h"

namespace dioramix {
namespace {

MessageBoxHandler currentHandler;

}  // namespace

void ShowMessageBox(std::string_view caption, std::string_view text) {
  if (currentHandler) return currentHandler(caption, text);
  String lines;
  lines.AssignReplaced(text, "\r\n", "\n");
  // Pairs were replaced first; otherwise "\r\n" would turn into two line feeds.
  lines.AssignReplaced(lines, "\r", "\n");
  lines.TrimRight("\n");
  // The copy supplies the terminating null that a string view may lack.
  std::fprintf(stderr, "%s%s%s\n", String(caption).CStr(), caption.empty() ? "" : ": ", lines.CStr());
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(currentHandler, std::move(handler));
}

}  // namespace dioramix
