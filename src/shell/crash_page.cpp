#include "shell/crash_page.hpp"

#include "shell/notice_page.hpp"

namespace questry::shell {

std::string crash_page(std::string_view retry_url) {
  return notice_page({.heading = "This page stopped working",
                      .explanation = "It made the part of Varnel Questry that shows pages crash several times within a "
                                     "minute, so it is no longer reloaded on its own.",
                      .address = {},
                      .detail = {},
                      .retry_url = retry_url});
}

}  // namespace questry::shell
