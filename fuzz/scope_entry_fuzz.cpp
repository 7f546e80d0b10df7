// Opener scope entries: the first line is an entry's JSON value, the rest a text its pattern
// is matched against and the program name it is opened with.
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "plugins/opener/scope_entry.hpp"

namespace questry::fuzz {
namespace {

using nlohmann::json;
namespace opener = plugins::opener;

constexpr opener::GlobOptions lenient{};
// Both restrictions are on here, so comparing with the default options tests them together.
constexpr opener::GlobOptions strict{.literal_separator = true, .literal_leading_dot = true};

void check_shape(const json& value, const opener::ScopeEntry& entry) {
  require(value.is_object(), "an entry is an object");
  // A "url" that is not a string does not count: {"url": 1, "path": "/a"}, if accepted, has to be
  // a path entry.
  const bool has_url = value.contains("url") && value["url"].is_string();
  require(entry.kind == (has_url ? opener::ScopeEntry::Kind::Url : opener::ScopeEntry::Kind::Path),
          "a url pattern is tried before a path pattern");
  // Reading a key of a const JSON object requires that the key exists, so this relies on an
  // accepted entry without a string "url" having a "path".
  const auto& written = has_url ? value["url"] : value["path"];
  require(written.is_string() && written.get<std::string>() == entry.pattern.text(), "the pattern is the one written");
}

// Compares the parsed rule with the raw "app" value. A missing "app" and a null one mean the same,
// while false also turns away calls that name no program.
void check_application(const json& value, const opener::Application& app, const std::string& program) {
  const auto found = value.find("app");
  if (found == value.end() || found->is_null()) {
    require(app.admits(std::nullopt) && !app.admits(program), "no app: only a call that names no program");
  } else if (found->is_boolean()) {
    const bool allowed = found->get<bool>();
    require(app.admits(std::nullopt) == allowed && app.admits(program) == allowed, "a boolean app admits all or nothing");
  } else {
    // get throws when the value is not a string, so an accepted entry with a number or a list as
    // its app would end the run here.
    require(!app.admits(std::nullopt) && app.admits(found->get<std::string>()), "a named app admits that program only");
  }
}

void check_matching(const opener::GlobPattern& pattern, std::string_view text) {
  // The strict options only take away matches.
  if (pattern.matches(text, strict)) require(pattern.matches(text, lenient), "strict matches are lenient matches");
  const std::string& written = pattern.text();
  // Without these three characters nothing in the pattern is special; a lone "]" is literal too,
  // as no "[" opens a set.
  if (written.find_first_of("*?[") == std::string::npos) {
    require(pattern.matches(written, strict) && pattern.matches(written, lenient), "a literal pattern matches itself");
    // Asking the lenient options is enough: a strict match is also a lenient one, so it can't
    // match another text either.
    require(pattern.matches(text, lenient) == (text == written), "a literal pattern matches only itself");
  }
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  // Without a newline the text is empty, and so is the program name. An empty name is still a
  // named program, which differs from the std::nullopt of a call that names none.
  const auto [entry_text, text] = fuzz::split_once(fuzz::as_text(data, size), '\n');
  const auto value = nlohmann::json::parse(entry_text, nullptr, false);
  if (value.is_discarded()) return 0;
  const auto entry = plugins::opener::ScopeEntry::read(value);
  if (!entry) {
    fuzz::require(!entry.error().message.empty(), "a refusal says why");
    return 0;
  }
  // The shape comes first, since the checks after it take for granted that the value is an object.
  fuzz::check_shape(value, *entry);
  fuzz::check_application(value, entry->app, std::string(text));
  fuzz::check_matching(entry->pattern, text);
  return 0;
}
