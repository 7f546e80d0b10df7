#include "shell/notice_page.hpp"

#include "bridge/script_template.hpp"
#include "shell/html_text.hpp"

namespace questry::shell {

// src/shell/notice_page.html, embedded by the build.
extern const std::string_view notice_page_template;

std::string notice_page(const Notice& notice) {
  // One pass over the template.
  return bridge::render_template(notice_page_template, {},
                                 {{"HEADING", html_escaped(notice.heading)},
                                  {"EXPLANATION", html_escaped(notice.explanation)},
                                  {"ADDRESS", html_escaped(notice.address)},
                                  {"DETAIL", html_escaped(notice.detail)},
                                  {"RETRY_URL", html_escaped(notice.retry_url)}});
}

}  // namespace questry::shell
