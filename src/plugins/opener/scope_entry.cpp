/*
 * Reads scope entries from JSON and decides which choice of program an entry accepts.
 * ScopeEntry::read takes the kind from the key that holds a string, then reads "app", then
 * compiles the glob, so when both are bad the "app" error is the one reported.
 */
#include "plugins/opener/scope_entry.hpp"

namespace questry::plugins::opener {
namespace {

// The pattern under `key` when the value is an object holding a string there.
const std::string* pattern_text(const nlohmann::json& value, const char* key) {
  const auto found = value.find(key);
  return found != value.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

Result<Application> Application::read(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return unspecified();
  if (value->is_boolean()) return any(value->get<bool>());
  if (value->is_string()) return program(value->get<std::string>());
  return fail(std::string(application_error));
}

bool Application::admits(const std::optional<std::string>& with) const {
  if (std::holds_alternative<std::monostate>(rule_)) return !with;
  if (const bool* allowed = std::get_if<bool>(&rule_)) return *allowed;
  // Only the string rule is left, so std::get cannot throw. The comparison is exact, and a call
  // that names no program is refused.
  return with && *with == std::get<std::string>(rule_);
}

Result<ScopeEntry> ScopeEntry::read(const nlohmann::json& value) {
  if (!value.is_object()) return fail(std::string(entry_shape_error));
  Kind kind = Kind::Url;
  const std::string* text = pattern_text(value, "url");
  if (text == nullptr) {
    kind = Kind::Path;
    text = pattern_text(value, "path");
  }
  if (text == nullptr) return fail(std::string(entry_shape_error));

  const auto app_value = value.find("app");
  auto app = Application::read(app_value == value.end() ? nullptr : &*app_value);
  if (!app) return std::unexpected(app.error());
  auto pattern = GlobPattern::compile(*text);
  if (!pattern) return std::unexpected(pattern.error());
  return ScopeEntry{kind, std::move(*pattern), std::move(*app)};
}

}  // namespace questry::plugins::opener
