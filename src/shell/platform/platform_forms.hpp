#pragma once
// How the platform's engine writes the program's own addresses, and what page scripts are told
// of the system: one value per platform, which its backend hands the core through the seam.
#include <string>
#include <string_view>

#include "base/path/path_syntax.hpp"

namespace questry::shell {

// The scheme of the app-local origin, which is also the asset protocol's name.
inline constexpr std::string_view app_local_scheme = "questry";

// How the engine addresses host-served protocols: as `<name>://localhost` (engines that hand
// custom schemes to the host) or as `http://<name>.localhost` (engines that only hand http(s)
// to the host).
enum class OriginForm { CustomScheme, LocalhostSubdomain };

struct PlatformForms {
  std::string os_name;
  OriginForm origin_form;
  path::PathRules path_rules;

  // What the path rules write between components, and between the paths of a list.
  std::string path_separator() const { return path_rules == path::PathRules::Windows ? "\\" : "/"; }
  std::string path_delimiter() const { return path_rules == path::PathRules::Windows ? ";" : ":"; }

  // Where protocol `scheme` is served, without a trailing slash.
  std::string local_origin(std::string_view scheme) const;
  std::string app_local_origin() const { return local_origin(app_local_scheme); }
  // Where the ipc protocol is served: the command name, percent-encoded, follows.
  std::string ipc_base() const { return local_origin("ipc") + "/"; }

  static PlatformForms linux_forms();
  static PlatformForms windows_forms();
};

}  // namespace questry::shell
