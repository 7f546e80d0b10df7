#pragma once
// The command module "path": path strings computed for the page with the platform's path
// algebra, and the base directories of resolve_directory.
#include <functional>
#include <optional>
#include <string>

#include "base/path/path_syntax.hpp"
#include "bridge/plugin.hpp"
#include "plugins/path/base_directory.hpp"

namespace questry::plugins {

// The process's current directory, or why it cannot be read.
using CurrentDirectory = std::function<Result<std::string>()>;
Result<std::string> process_current_directory();

class PathPlugin final : public bridge::Plugin {
 public:
  // `syntax` is the platform's path algebra; `script` the page-side part (the shell passes
  // path_plugin_script(...)).
  PathPlugin(const path::PathSyntax& syntax, FolderSources folders, CurrentDirectory current_directory,
             std::optional<std::string> script);

  std::optional<std::string> initialization_script() const override { return script_; }
  // resolve_directory, resolve, normalize, join, dirname, extname, basename, is_absolute.
  bool handle(bridge::Invoke& invoke) override;

 private:
  void resolve_directory(bridge::Invoke& invoke) const;
  void resolve(bridge::Invoke& invoke) const;
  // dirname, extname and basename.
  void last_component(bridge::Invoke& invoke) const;

  const path::PathSyntax& syntax_;
  FolderSources folders_;
  CurrentDirectory current_directory_;
  std::optional<std::string> script_;
};

}  // namespace questry::plugins
