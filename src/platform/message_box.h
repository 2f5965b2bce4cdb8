#pragma once

#include <functional>
#include <string_view>

namespace dioramix {

/// Writes "caption: text" to standard error, with carriage returns as line ends. It never waits for the user.
void ShowMessageBox(std::string_view caption, std::string_view text);

using MessageBoxHandler = std::function<void(std::string_view caption, std::string_view text)>;

/// Sends the messages to `handler` instead, or to standard error again when it is empty. Answers the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace dioramix
