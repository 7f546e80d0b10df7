#include "shell/external_scheme.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(ExternalScheme, EachNavigationGoesWhereItBelongs) {
  const SchemeRules rules{{"questry", "ipc"}, {"file", "smb", "sftp", "trash"}};
  const std::pair<const char*, SchemeRoute> cases[] = {
      {"https://app.example.com/dashboard", SchemeRoute::Engine},
      {"HTTP://app.example.com/", SchemeRoute::Engine},
      {"questry://localhost/index.html", SchemeRoute::Engine},
      {"ipc://localhost/plugin:app|version", SchemeRoute::Engine},
      {"about:blank", SchemeRoute::Engine},
      {"data:text/html,hi", SchemeRoute::Engine},
      {"blob:https://app.example.com/5d1c", SchemeRoute::Engine},
      {"not a url", SchemeRoute::Engine},
      {"mailto:team@example.com?subject=Run%207", SchemeRoute::AskToOpen},
      {"MAILTO:team@example.com", SchemeRoute::AskToOpen},
      {"tel:+441234567890", SchemeRoute::AskToOpen},
      {"sms:+441234567890?body=hi", SchemeRoute::AskToOpen},
      {"zoommtg://example.zoom.us/join?confno=1", SchemeRoute::AskToOpen},
      {"ftp://files.example.com/data.csv", SchemeRoute::AskToOpen},
      {"file:///etc/passwd", SchemeRoute::Engine},
      {"smb://server/share/run.desktop", SchemeRoute::Refused},
      {"trash:///", SchemeRoute::Refused},
  };
  for (const auto& [url, route] : cases) EXPECT_EQ(route_navigation(url, rules), route) << url;
}

TEST(ExternalScheme, FilesStayWithTheEngineEvenWhereTheDesktopListsThemAsAFileSystem) {
  EXPECT_EQ(route_navigation("file:///home/user/run.sh", SchemeRules{{}, {"file"}}), SchemeRoute::Engine);
  EXPECT_EQ(route_navigation("file:///home/user/run.sh", SchemeRules{}), SchemeRoute::Engine);
}

TEST(ExternalScheme, TheQuestionNamesTheSchemeAndTheSite) {
  EXPECT_EQ(open_outside_question("mailto", "https://app.example.com:8443/dashboard#runs"),
            "app.example.com:8443 wants to open a \u201Cmailto:\u201D link in another application. Open it?");
  EXPECT_EQ(open_outside_question("tel", "about:blank"),
            "This page wants to open a \u201Ctel:\u201D link in another application. Open it?");
  EXPECT_EQ(no_handler_notice("sms"), "No application on this computer opens \u201Csms:\u201D links.");
}

}  // namespace
}  // namespace questry::shell
