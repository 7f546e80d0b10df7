#include "shell/platform/platform_forms.hpp"

namespace questry::shell {

std::string PlatformForms::local_origin(std::string_view scheme) const {
  if (origin_form == OriginForm::CustomScheme) return std::string(scheme) + "://localhost";
  return "http://" + std::string(scheme) + ".localhost";
}

PlatformForms PlatformForms::linux_forms() { return {"linux", OriginForm::CustomScheme, path::PathRules::Posix}; }

PlatformForms PlatformForms::windows_forms() {
  return {"windows", OriginForm::LocalhostSubdomain, path::PathRules::Windows};
}

}  // namespace questry::shell
