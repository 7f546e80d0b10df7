#include "shell/site_permissions_file.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include "os/file_replace.hpp"

namespace questry::shell {

SitePermissions load_site_permissions(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return {};
  return SitePermissions::from_json(text);
}

Result<void> save_site_permissions(const std::filesystem::path& file, const SitePermissions& permissions) {
  return os::replace_file(file, permissions.to_json());
}

}  // namespace questry::shell
