/*
 * Checks what WebviewPlugin answers about webviews, using fakes for both the webviews and the
 * directory that holds them. Requests go through the shared call(), which sends them from the
 * webview "main", so a request without a label is about that one. The sizes and positions given to
 * the two fakes differ, which shows whose values an answer carries.
 */
#include "plugins/webview/webview_plugin.hpp"

#include <gtest/gtest.h>

#include <map>

#include "plugins/plugin_call.hpp"

namespace questry::plugins::webview {
namespace {

// Reports the geometry it was built with. Closing and running scripts do nothing, because the
// commands tested here only read the position and the size.
class FixedWebview final : public shell::NativeWebview {
 public:
  FixedWebview(shell::PhysicalPosition position, shell::PhysicalSize size) : position_(position), size_(size) {}
  void close() override {}
  void ask_to_close(std::function<void()>) override {}
  void evaluate_script(std::uint64_t, const std::string&) override {}
  void evaluate_script_ahead(std::uint64_t, const std::string&) override {}
  shell::PhysicalPosition position() const override { return position_; }
  shell::PhysicalSize size() const override { return size_; }

 private:
  shell::PhysicalPosition position_;
  shell::PhysicalSize size_;
};

// references() is a fixed list and find() looks in the webviews map, and nothing ties the two
// together. A test that needs them to agree has to fill the map with the labels "main" and
// "panel".
class Hosts final : public WebviewHosts {
 public:
  std::vector<WebviewReference> references() const override { return {{"main", "main"}, {"tools", "panel"}}; }
  // The result is a borrowed pointer, or nullptr for an unknown label, which surfaces as "webview
  // not found" for "gone".
  shell::NativeWebview* find(std::string_view label) const override {
    const auto found = webviews.find(std::string(label));
    return found == webviews.end() ? nullptr : found->second;
  }
  std::map<std::string, shell::NativeWebview*> webviews;
};

TEST(WebviewPlugin, AnswersAboutTheCallerOrTheNamedWebview) {
  FixedWebview main({0, 0}, {1320, 860});
  FixedWebview panel({10, 20}, {300, 200});
  Hosts hosts;
  // The map keeps plain pointers, so main and panel are declared before hosts and outlive it.
  hosts.webviews = {{"main", &main}, {"panel", &panel}};
  WebviewPlugin plugin(hosts);

  struct Case {
    const char* command;
    bridge::Json body;
    bridge::InvokeResponse expected;
  };
  const Case cases[] = {
      {"get_all_webviews",
       bridge::Json::object(),
       {bridge::InvokeResponse::Kind::OkJson,
        R"([{"window_label":"main","label":"main"},{"window_label":"tools","label":"panel"}])"}},
      {"webview_size",
       bridge::Json::object(),
       {bridge::InvokeResponse::Kind::OkJson, R"({"width":1320,"height":860})"}},
      {"webview_size",
       bridge::Json{{"label", ""}},
       {bridge::InvokeResponse::Kind::OkJson, R"({"width":1320,"height":860})"}},
      {"webview_position",
       bridge::Json{{"label", "panel"}},
       {bridge::InvokeResponse::Kind::OkJson, R"({"x":10,"y":20})"}},
      {"webview_position", bridge::Json{{"label", "gone"}}, bridge::InvokeResponse::error("webview not found")},
      {"webview_size", bridge::Json{{"label", 5}}, bridge::InvokeResponse{bridge::InvokeResponse::Kind::Error, ""}},
  };
  for (const auto& c : cases) {
    const auto answer = call(plugin, c.command, c.body);
    ASSERT_TRUE(answer) << c.command;
    // An empty expected payload marks a case whose message is not pinned in full: it must be an
    // error, and the text must name the argument and the command.
    if (c.expected.payload.empty()) {
      EXPECT_EQ(answer->kind, bridge::InvokeResponse::Kind::Error) << c.command;
      EXPECT_NE(answer->payload.find("invalid args `label` for command `webview_size`"), std::string::npos);
    } else {
      EXPECT_EQ(*answer, c.expected) << c.command << " " << c.body.dump();
    }
  }
  // Neither command is handled by this plugin, so call() returns nothing and no error answer is
  // made.
  EXPECT_FALSE(call(plugin, "internal_toggle_devtools"));
  EXPECT_FALSE(call(plugin, "create_webview_window"));
}

}  // namespace
}  // namespace questry::plugins::webview
