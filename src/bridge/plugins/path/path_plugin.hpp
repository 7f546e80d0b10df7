#pragma once
// The command module "path": path strings computed for the page with the platform's path
// algebra, and the base directories of resolve_directory.
#include <functional>
#include <optional>
#include <string>

#include "bridge/plugins/path/base_directory.hpp"
#include "bridge/plugins/path/path_syntax.hpp"
#include "bridge/plugin.hpp"

namespace questry::bridge::plugins::path {

// The process's current directory, or why it cannot be read.
using CurrentDirectory = std::function<Result<std::string>()>;
Result<std::string> process_current_directory();

class PathPlugin final : public Plugin {
 public:
  // `syntax` is the platform's path algebra; `script` the page-side part (the shell passes
  // path_plugin_script(...)).
  PathPlugin(const PathSyntax& syntax, FolderSources folders, CurrentDirectory current_directory,
             std::optional<std::string> script);

  std::optional<std::string> initialization_script() const override { return script_; }
  // resolve_directory, resolve, normalize, join, dirname, extname, basename, is_absolute.
  bool handle(Invoke& invoke) override;

 private:
  void resolve_directory(Invoke& invoke) const;
  void resolve(Invoke& invoke) const;
  // dirname, extname and basename.
  void last_component(Invoke& invoke) const;

  const PathSyntax& syntax_;
  FolderSources folders_;
  CurrentDirectory current_directory_;
  std::optional<std::string> script_;
};

}  // namespace questry::bridge::plugins::path
