/*
 * Answers page commands that open a URL or a path or show items in the file manager. The two open
 * commands decode their arguments, gather the call's scope, test the target against it and only
 * then call open, which picks the default handler or a named program. Revealing resolves and
 * groups all its paths before it shows the first folder. A step that fails rejects the invoke and
 * returns at once, so that each invoke gets one answer.
 */
#include "plugins/opener/opener_plugin.hpp"

#include "bridge/invoke.hpp"
#include "plugins/opener/local_paths.hpp"
#include "plugins/opener/reveal_groups.hpp"

namespace questry::plugins {

extern const std::string_view opener_click_script;

namespace {

using opener::ScopeEntry;

// The page's way of asking for the platform's own browser, which here is the default handler.
constexpr std::string_view in_app_browser = "inAppBrowser";

std::string refusal(std::string_view what, const std::string& target, const std::optional<std::string>& with) {
  std::string text = "Not allowed to open " + std::string(what) + " " + target;
  if (with) text += " with " + *with;
  return text;
}

// Answers the invoke with nothing or with the failure's text.
void answer(bridge::Invoke& invoke, const Result<void>& done) {
  if (done) {
    invoke.resolve(nullptr);
  } else {
    invoke.reject(done.error().message);
  }
}

}  // namespace

std::optional<std::string> OpenerPlugin::initialization_script() const { return std::string(opener_click_script); }

Result<void> OpenerPlugin::initialize(const nlohmann::json& settings) {
  const auto setting = settings.find("requireLiteralLeadingDot");
  // An absent or null setting keeps the member's false; another type, such as the string "true",
  // is an error and is not converted.
  if (setting == settings.end() || setting->is_null()) return {};
  if (!setting->is_boolean()) return fail("opener: requireLiteralLeadingDot must be a boolean");
  require_literal_leading_dot_ = setting->get<bool>();
  return {};
}

bool OpenerPlugin::handle(bridge::Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "open_url") {
    open_url(invoke);
  } else if (command == "open_path") {
    open_path(invoke);
  } else if (command == "reveal_item_in_dir") {
    reveal_item_in_dir(invoke);
  } else {
    // False tells the caller that the invoke is still unanswered; true means a command took it,
    // even if it ended in a rejection.
    return false;
  }
  return true;
}

void OpenerPlugin::open_url(bridge::Invoke& invoke) {
  const auto url = invoke.arg<std::string>("url");
  if (!url) return invoke.reject(url.error().message);
  // Two levels: the outer result fails when decoding fails, while the inner optional is empty when
  // the page names no program.
  const auto with = invoke.arg<std::optional<std::string>>("with");
  if (!with) return invoke.reject(with.error().message);
  const auto scope = scope_of(invoke);
  if (!scope) return invoke.reject(scope.error().message);

  if (auto checked = opener::refuse_nul(*url); !checked) return answer(invoke, checked);
  // A URL's "/" is an ordinary character to its patterns.
  const opener::GlobOptions options{.literal_separator = false, .literal_leading_dot = false};
  // The query holds a view of the target and a reference to the optional, so both locals must
  // outlive this call.
  if (!opener::scope_permits(*scope, {ScopeEntry::Kind::Url, *url, *with}, options)) {
    return invoke.reject(refusal("url", *url, *with));
  }
  answer(invoke, open({shell::OpenTarget::Kind::Url, *url}, *with));
}

void OpenerPlugin::open_path(bridge::Invoke& invoke) {
  const auto path = invoke.arg<std::string>("path");
  if (!path) return invoke.reject(path.error().message);
  const auto with = invoke.arg<std::optional<std::string>>("with");
  if (!with) return invoke.reject(with.error().message);
  const auto scope = scope_of(invoke);
  if (!scope) return invoke.reject(scope.error().message);

  // Resolving comes before the scope check: otherwise a path with ".." or a link in it could match
  // the pattern of one folder and open something in another.
  const auto resolved = opener::resolve_for_opening(*path);
  if (!resolved) return invoke.reject(resolved.error().message);
  const opener::GlobOptions options{.literal_separator = true, .literal_leading_dot = require_literal_leading_dot_};
  if (!opener::scope_permits(*scope, {ScopeEntry::Kind::Path, *resolved, *with}, options)) {
    // The message repeats the path as the page gave it, not the resolved one that was matched.
    return invoke.reject(refusal("path", *path, *with));
  }
  // What opens is what was matched, not the text as given.
  answer(invoke, open({shell::OpenTarget::Kind::Path, *resolved}, *with));
}

void OpenerPlugin::reveal_item_in_dir(bridge::Invoke& invoke) {
  const auto paths = invoke.arg<std::vector<std::string>>("paths");
  if (!paths) return invoke.reject(paths.error().message);
  const auto& syntax = path::syntax_of(platform_.forms().path_rules);
  std::vector<std::string> resolved;
  for (const auto& path : *paths) {
    // One path that fails to resolve rejects the whole call before any folder is shown.
    auto one = opener::resolve_for_revealing(syntax, path);
    if (!one) return invoke.reject(one.error().message);
    resolved.push_back(std::move(*one));
  }
  const auto groups = opener::group_by_parent(syntax, resolved);
  if (!groups) return invoke.reject(groups.error().message);
  for (const auto& group : *groups) {
    // A failure stops the loop here, but folders shown by earlier rounds stay open. An empty list
    // runs no round and resolves.
    if (auto shown = platform_.reveal_in_file_manager(group); !shown) return answer(invoke, shown);
  }
  invoke.resolve(nullptr);
}

Result<opener::OpenerScope> OpenerPlugin::scope_of(const bridge::Invoke& invoke) {
  const auto& access = invoke.access();
  // With no capability set the scope is empty, and an empty allow list permits nothing, so both
  // open commands refuse.
  if (access.capabilities == nullptr) return opener::OpenerScope{};
  // call_once lets concurrent calls share one cache. It is built from the first call's capability
  // set and never rebuilt, so later calls must carry the same set.
  std::call_once(scope_cache_made_, [&] {
    scope_cache_ =
        std::make_unique<bridge::acl::ScopeCache<ScopeEntry>>(*access.capabilities, ScopeEntry::read);
  });
  return scope_cache_->command_scope_values(access.grants, name());
}

Result<void> OpenerPlugin::open(const shell::OpenTarget& target, const std::optional<std::string>& with) {
  // The scope check has already seen "inAppBrowser" as a program name, so an entry without "app"
  // does not admit it, although it leads to the default handler.
  if (!with || *with == in_app_browser) return platform_.open_with_default_handler(target);
  // Only the program name is checked here; both callers have already refused a NUL in the target.
  if (auto checked = opener::refuse_nul(*with); !checked) return checked;
  // The program would read it as one of its own options, not as what to open.
  if (target.text.starts_with('-')) return fail("cannot hand " + target.text + " to " + *with + ": it reads as an option");
  return platform_.open_with_program(*with, target);
}

}  // namespace questry::plugins
