#pragma once
// Navigations to schemes the engine cannot show (mailto:, tel:, sms:, …): they never replace the
// page; the user is asked whether the desktop's own handler may open them.
#include <string>
#include <string_view>
#include <vector>

namespace questry::shell {

enum class SchemeRoute {
  Engine,      // the web view shows it
  AskToOpen,   // the desktop's handler may open it once the user agrees
  Refused,     // neither: the desktop would open it as a file, which a page must never make it do
};

struct SchemeRules {
  // The program's own schemes, served to its web views.
  std::vector<std::string> app_schemes;
  // Schemes the desktop resolves to files (its virtual file systems: smb:, sftp:, trash:, …).
  std::vector<std::string> file_schemes;
};

// Where a top-level or frame navigation to `url` goes. An address that does not parse is left
// to the engine, which refuses it itself.
SchemeRoute route_navigation(std::string_view url, const SchemeRules& rules);

// The scheme of `url`, lower case, without ":"; empty when it has none.
std::string scheme_of(std::string_view url);

// The question asked before a `scheme` link from the page at `page_url` leaves the program.
std::string open_outside_question(std::string_view scheme, std::string_view page_url);
// What the user is told when no application on the desktop opens `scheme` links.
std::string no_handler_notice(std::string_view scheme);

}  // namespace questry::shell
