#pragma once
// The control connection's commands, carried out on the UI thread against the newest controller's
// web view. The reply is one line of JSON, given once, now or when the host has answered.
#include <functional>
#include <string>

namespace standin {

void run_command(const std::string& line, std::function<void(std::string)> reply);

}  // namespace standin
