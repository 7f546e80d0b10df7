// Runs the bus's listen and emit scripts in node against a fake page (event_page.js beside
// this file) and compares what the page saw.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "bridge/events/event_bus.hpp"
#include "bridge/events/event_scripts.hpp"
#include "bridge/events/recording_webviews.hpp"

namespace questry::bridge {
namespace {

namespace fs = std::filesystem;
using Kind = EventTarget::Kind;

// `command -v` exits with 0 when the shell can find the tool; both of its streams are discarded so
// the check prints nothing into the test log.
bool node_on_path() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// Passes the scripts through a temporary JSON file, so their quotes and backslashes never meet the
// shell. Node's error output is merged into the returned text, which then fails to parse as JSON.
std::string run_in_node(const std::vector<std::string>& scripts) {
  const fs::path input =
      fs::temp_directory_path() / ("questry-event-scripts-" + std::to_string(std::random_device{}()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before node opens it.
  std::ofstream(input) << nlohmann::json(scripts).dump();
  const fs::path page = fs::path(__FILE__).parent_path() / "event_page.js";
  const std::string command = "node '" + page.string() + "' '" + input.string() + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe) {
    std::array<char, 4096> buffer{};
    // Appends by the count read, since the buffer has no terminator; a count of 0 ends the loop.
    for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
      output.append(buffer.data(), read);
    }
    pclose(pipe);
  }
  fs::remove(input);
  return output;
}

TEST(EventScriptsInPage, BuildTheRegistryAndCallTheDeliveryFunctionWithTheIds) {
  // A missing tool fails the run: a skipped page test would pass unnoticed.
  ASSERT_TRUE(node_on_path()) << "node is not on PATH (tools/setup.sh installs it)";
  RecordingWebviews webviews({"main"});
  EventBus bus(webviews);
  // The bus numbers listeners from 0 in the order they listen, so these three get ids 0, 1 and 2;
  // the last argument is the page's handler id.
  ASSERT_TRUE(bus.listen("main", 0, "a", {Kind::Any, ""}, 7));
  ASSERT_TRUE(bus.listen("main", 0, "a", {Kind::Window, "main"}, 8));
  ASSERT_TRUE(bus.listen("main", 0, "数据", {Kind::Webview, "main"}, 9));
  bus.emit("a", {{"n", 1}});
  // Reaches id 0, which listens to Any, but not id 1: a Window target does not match a Webview
  // one, even with the same label.
  bus.emit_to({Kind::Webview, "main"}, "a", nullptr);
  bus.emit_to({Kind::Webview, "main"}, "数据", "x");
  std::vector<std::string> scripts;
  for (auto& evaluated : webviews.take()) scripts.push_back(std::move(evaluated.script));
  // Built without the bus, with a quote, a space and a backslash in the name. Id 5 was never
  // registered, yet the delivery function still receives it.
  scripts.push_back(emit_script(R"(it's \ here)", "null", {5}));

  // With exceptions turned off, unreadable output becomes a discarded value, which equals nothing,
  // so the comparison below fails instead of the parse throwing.
  const auto seen = nlohmann::json::parse(run_in_node(scripts), nullptr, false);
  const auto expected = nlohmann::json::parse(R"({
    "registry": {"redefinable": false, "nullPrototype": true, "events": {
      "a": {"redefinable": false, "nullPrototype": true, "ids": {
        "0": {"redefinable": true, "value": {"target": {"kind": "Any"}, "handlerId": 7}},
        "1": {"redefinable": true, "value": {"target": {"kind": "Window", "label": "main"}, "handlerId": 8}}}},
      "数据": {"redefinable": false, "nullPrototype": true, "ids": {
        "2": {"redefinable": true, "value": {"target": {"kind": "Webview", "label": "main"}, "handlerId": 9}}}}}},
    "deliveries": [
      {"event": "a", "payload": {"n": 1}, "ids": [0, 1]},
      {"event": "a", "payload": null, "ids": [0]},
      {"event": "数据", "payload": "x", "ids": [2]},
      {"event": "it's \\ here", "payload": null, "ids": [5]}]
  })");
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace questry::bridge
