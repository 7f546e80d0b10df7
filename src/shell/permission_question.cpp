#include "shell/permission_question.hpp"

namespace questry::shell {
namespace {

const char* wish(Permission permission) {
  switch (permission) {
    case Permission::Notifications: return "show notifications";
    case Permission::Location: return "know your location";
    case Permission::ClipboardRead: return "read your clipboard";
    case Permission::Camera: return "use your camera";
    case Permission::Microphone: return "use your microphone";
    case Permission::ScreenSharing: return "share your screen";
  }
  return "";
}

}  // namespace

std::string permission_question(const std::string& site, std::span<const Permission> asked) {
  std::string wishes;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    if (i > 0) wishes += i + 1 == asked.size() ? " and " : ", ";
    // "use your camera and microphone" rather than saying "use your" twice.
    const bool same_verb = i > 0 && asked[i - 1] == Permission::Camera && asked[i] == Permission::Microphone;
    wishes += same_verb ? "microphone" : wish(asked[i]);
  }
  return site + " wants to " + wishes + ".";
}

}  // namespace questry::shell
