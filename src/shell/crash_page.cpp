#include "shell/crash_page.hpp"

namespace questry::shell {

// src/shell/crash_page.html, embedded by the build.
extern const std::string_view crash_page_template;

namespace {

constexpr std::string_view retry_slot = "@RETRY_URL@";

std::string attribute_text(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string crash_page(std::string_view retry_url) {
  std::string page(crash_page_template);
  page.replace(page.find(retry_slot), retry_slot.size(), attribute_text(retry_url));
  return page;
}

}  // namespace questry::shell
