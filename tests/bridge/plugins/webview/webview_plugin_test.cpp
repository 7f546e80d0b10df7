#include "bridge/plugins/webview/webview_plugin.hpp"

#include <gtest/gtest.h>

#include <map>

#include "bridge/plugins/plugin_call.hpp"

namespace questry::bridge::plugins::webview {
namespace {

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

class Hosts final : public WebviewHosts {
 public:
  std::vector<WebviewReference> references() const override { return {{"main", "main"}, {"tools", "panel"}}; }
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
  hosts.webviews = {{"main", &main}, {"panel", &panel}};
  WebviewPlugin plugin(hosts);

  struct Case {
    const char* command;
    Json body;
    InvokeResponse expected;
  };
  const Case cases[] = {
      {"get_all_webviews", Json::object(),
       {InvokeResponse::Kind::OkJson, R"([{"window_label":"main","label":"main"},{"window_label":"tools","label":"panel"}])"}},
      {"webview_size", Json::object(), {InvokeResponse::Kind::OkJson, R"({"width":1320,"height":860})"}},
      {"webview_size", Json{{"label", ""}}, {InvokeResponse::Kind::OkJson, R"({"width":1320,"height":860})"}},
      {"webview_position", Json{{"label", "panel"}}, {InvokeResponse::Kind::OkJson, R"({"x":10,"y":20})"}},
      {"webview_position", Json{{"label", "gone"}}, InvokeResponse::error("webview not found")},
      {"webview_size", Json{{"label", 5}}, InvokeResponse{InvokeResponse::Kind::Error, ""}},
  };
  for (const auto& c : cases) {
    const auto answer = call(plugin, c.command, c.body);
    ASSERT_TRUE(answer) << c.command;
    if (c.expected.payload.empty()) {
      EXPECT_EQ(answer->kind, InvokeResponse::Kind::Error) << c.command;
      EXPECT_NE(answer->payload.find("invalid args `label` for command `webview_size`"), std::string::npos);
    } else {
      EXPECT_EQ(*answer, c.expected) << c.command << " " << c.body.dump();
    }
  }
  EXPECT_FALSE(call(plugin, "internal_toggle_devtools"));
  EXPECT_FALSE(call(plugin, "create_webview_window"));
}

}  // namespace
}  // namespace questry::bridge::plugins::webview
