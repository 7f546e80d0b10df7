/*
 * Turns path text into an absolute path in two ways. For opening, the file system resolves links,
 * so the scope check and the open both see the real location. For revealing, the path algebra
 * works on the text alone, and the disk is asked only for the current folder and whether something
 * exists at the result.
 */
#include "plugins/opener/local_paths.hpp"

#include <filesystem>
#include <system_error>

#include "base/path/path_algebra.hpp"

namespace questry::plugins::opener {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view nul_error = "strings passed to WinAPI cannot contain NULs";
constexpr std::string_view empty_path_error = "cannot make an empty path absolute";
constexpr std::string_view missing_path_error = "path doesn't exist";

Result<std::string> current_folder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return fail(error.message());
  return current.string();
}

}  // namespace


Result<void> refuse_nul(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return fail(std::string(nul_error));
  return {};
}

Result<std::string> resolve_for_opening(std::string_view text) {
  if (auto checked = refuse_nul(text); !checked) return std::unexpected(checked.error());
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(text), error);
  if (error) return fail(error.message());
  // weakly_canonical resolves the leading part that exists and appends the rest in normalized
  // form, so a path to nothing still succeeds.
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) return fail(error.message());
  return resolved.string();
}

Result<std::string> resolve_for_revealing(const path::PathSyntax& syntax, std::string_view text) {
  std::string simplified = syntax.simplify(std::string(text));
  if (simplified.empty()) return fail(std::string(empty_path_error));
  if (auto checked = refuse_nul(simplified); !checked) return std::unexpected(checked.error());
  const auto current = current_folder();
  if (!current) return current;
  std::string absolute = path::resolve(syntax, *current, {simplified});
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and can be shown.
  if (!fs::exists(fs::symlink_status(absolute, error))) return fail(std::string(missing_path_error));
  return absolute;
}

}  // namespace questry::plugins::opener
