#include "shell/crash_page.hpp"

#include "shell/html_text.hpp"

namespace questry::shell {

// src/shell/crash_page.html, embedded by the build.
extern const std::string_view crash_page_template;

namespace {

constexpr std::string_view retry_slot = "@RETRY_URL@";

}  // namespace

std::string crash_page(std::string_view retry_url) {
  std::string page(crash_page_template);
  page.replace(page.find(retry_slot), retry_slot.size(), html_escaped(retry_url));
  return page;
}

}  // namespace questry::shell
