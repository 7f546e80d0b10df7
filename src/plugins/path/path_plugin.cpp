#include "plugins/path/path_plugin.hpp"

#include <system_error>

#include "base/path/path_algebra.hpp"
#include "bridge/invoke.hpp"

namespace questry::plugins {
namespace {

constexpr std::string_view no_current_dir = "failed to read current dir: ";
constexpr std::string_view no_parent = "path does not have a parent";
constexpr std::string_view no_extension = "path does not have an extension";
constexpr std::string_view no_basename = "path does not have a basename";

// Answers with the value of `compute(argument)`, or rejects with the argument's failure.
template <class Argument, class Compute>
void answer_with(bridge::Invoke& invoke, std::string_view key, Compute compute) {
  const auto argument = invoke.arg<Argument>(key);
  if (!argument) return invoke.reject(argument.error().message);
  invoke.resolve(compute(*argument));
}

// Answers with `value`, or rejects with `missing` when there is none.
void answer_optional(bridge::Invoke& invoke, const std::optional<std::string>& value, std::string_view missing) {
  if (value) return invoke.resolve(*value);
  invoke.reject(missing);
}

}  // namespace

Result<std::string> process_current_directory() {
  std::error_code error;
  auto current = std::filesystem::current_path(error);
  if (error) return fail(error.message());
  return current.string();
}

PathPlugin::PathPlugin(const path::PathSyntax& syntax, FolderSources folders, CurrentDirectory current_directory,
                       std::optional<std::string> script)
    : bridge::Plugin("path"),
      syntax_(syntax),
      folders_(std::move(folders)),
      current_directory_(std::move(current_directory)),
      script_(std::move(script)) {}

bool PathPlugin::handle(bridge::Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "resolve_directory") {
    resolve_directory(invoke);
  } else if (command == "resolve") {
    resolve(invoke);
  } else if (command == "normalize") {
    answer_with<std::string>(invoke, "path", [this](const std::string& p) { return normalize_command(syntax_, p); });
  } else if (command == "join") {
    answer_with<std::vector<std::string>>(invoke, "paths", [this](const auto& paths) { return join(syntax_, paths); });
  } else if (command == "is_absolute") {
    answer_with<std::string>(invoke, "path", [this](const std::string& p) { return is_absolute(syntax_, p); });
  } else if (command == "dirname" || command == "extname" || command == "basename") {
    last_component(invoke);
  } else {
    return false;
  }
  return true;
}

void PathPlugin::resolve_directory(bridge::Invoke& invoke) const {
  const auto directory = invoke.arg<DirectoryArgument>("directory");
  if (!directory) return invoke.reject(directory.error().message);
  const auto tail = invoke.arg<std::optional<std::string>>("path");
  if (!tail) return invoke.reject(tail.error().message);
  const auto base = base_directory(directory->directory, folders_);
  if (!base) return invoke.reject(base.error().message);
  invoke.resolve(*tail ? push(syntax_, base->string(), **tail) : base->string());
}

void PathPlugin::last_component(bridge::Invoke& invoke) const {
  const auto path = invoke.arg<std::string>("path");
  if (!path) return invoke.reject(path.error().message);
  if (invoke.command() == "dirname") return answer_optional(invoke, dirname(syntax_, *path), no_parent);
  if (invoke.command() == "extname") return answer_optional(invoke, extname(syntax_, *path), no_extension);
  const auto ext = invoke.arg<std::optional<std::string>>("ext");
  if (!ext) return invoke.reject(ext.error().message);
  answer_optional(invoke, basename(syntax_, *path, *ext), no_basename);
}

void PathPlugin::resolve(bridge::Invoke& invoke) const {
  const auto paths = invoke.arg<std::vector<std::string>>("paths");
  if (!paths) return invoke.reject(paths.error().message);
  const auto current = current_directory_();
  if (!current) return invoke.reject(std::string(no_current_dir) + current.error().message);
  invoke.resolve(path::resolve(syntax_, *current, *paths));
}

}  // namespace questry::plugins
