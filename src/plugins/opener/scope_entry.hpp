#pragma once
// One allowed or denied item of the opener's scope, read from a scope value.
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "plugins/opener/glob_pattern.hpp"

namespace questry::plugins::opener {

inline constexpr std::string_view entry_shape_error = "data did not match any variant of untagged enum EntryRaw";
inline constexpr std::string_view application_error = "data did not match any variant of untagged enum Application";

// Which program an entry lets a target be opened with.
class Application {
 public:
  // Absent: only a call that names no program.
  static Application unspecified() { return Application(std::monostate{}); }
  // true: any program or none; false: nothing at all.
  static Application any(bool allowed) { return Application(allowed); }
  static Application program(std::string name) { return Application(std::move(name)); }
  // The "app" value of a scope value; a null counts as absent.
  static Result<Application> read(const nlohmann::json* value);

  bool admits(const std::optional<std::string>& with) const;

 private:
  explicit Application(std::variant<std::monostate, bool, std::string> rule) : rule_(std::move(rule)) {}
  std::variant<std::monostate, bool, std::string> rule_;
};

struct ScopeEntry {
  enum class Kind { Url, Path };
  Kind kind = Kind::Url;
  GlobPattern pattern;
  Application app = Application::unspecified();

  // {"url": <glob>, "app"?} is tried before {"path": <glob>, "app"?}.
  static Result<ScopeEntry> read(const nlohmann::json& value);
};

}  // namespace questry::plugins::opener
