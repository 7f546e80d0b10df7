// Which page listeners each way of emitting reaches: one bus per column, one web view per
// registration target, so the web views served are the listeners reached.
#include <gtest/gtest.h>

#include <functional>

#include "bridge/events/event_bus.hpp"
#include "bridge/events/window_events.hpp"
#include "bridge/events/recording_webviews.hpp"

namespace questry::bridge {
namespace {

using Kind = EventTarget::Kind;

// The listeners register under the event name given here. The entries for window events ignore the
// argument passed to send, because the translation picks the name, so the name written in the
// entry has to be the same one.
struct Emit {
  const char* what;
  std::string_view event;
  std::function<void(EventBus&, std::string_view event)> send;
};

void to(EventBus& bus, std::string_view event, EventTarget target) { bus.emit_to(target, event, nullptr); }

// Translates a shell event as if it had happened to window main, then emits the result. The flag
// says whether main is a web view window, which changes who hears a drag.
void from_window(EventBus& bus, const shell::WindowEvent& event, bool webview_window) {
  emit_host_event(bus, "main", host_event_for(event, webview_window));
}

// The position of an entry is its column in the table below, so adding or moving one means editing
// the marks of every row.
const Emit emits[] = {
    {"emit", "e", [](EventBus& bus, std::string_view event) { bus.emit(event, nullptr); }},
    {"emit_to Any", "e", [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::Any, ""}); }},
    {"emit_to AnyLabel main", "e", [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::AnyLabel, "main"}); }},
    {"emit_to App", "e", [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::App, ""}); }},
    {"emit_to Window main", "e", [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::Window, "main"}); }},
    {"emit_to Webview main", "e", [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::Webview, "main"}); }},
    {"emit_to WebviewWindow main", "e",
     [](EventBus& bus, std::string_view event) { to(bus, event, {Kind::WebviewWindow, "main"}); }},
    {"emit_to_window main", "e",
     [](EventBus& bus, std::string_view event) { bus.emit_to_window("main", event, nullptr); }},
    {"resize of main", "bridge://resize",
     [](EventBus& bus, std::string_view) { from_window(bus, shell::Resized{{4, 3}}, true); }},
    {"drag of web view window main", "bridge://drag-leave",
     [](EventBus& bus, std::string_view) { from_window(bus, shell::DragLeave{}, true); }},
    {"drag of plain window main", "bridge://drag-leave",
     [](EventBus& bus, std::string_view) { from_window(bus, shell::DragLeave{}, false); }},
};

// Read a row from left to right against the emits. For AnyLabel main, the dot at position 3 says
// that an emit to App misses it, and the x at position 9 that a drag over a web view window
// reaches it. The two rows for other are reached only by the plain emit and the emit to Any.
TEST(EventDeliveryTest, ReachesTheListenersTheTargetTableSays) {
  struct Row {
    EventTarget registration;
    // One mark per entry of `emits`: x reached, . not.
    std::string_view reached;
  };
  const Row rows[] = {
      {{Kind::Any, ""}, "xxxxxxxxxxx"},
      {{Kind::AnyLabel, "main"}, "xxx.xxx..x."},
      {{Kind::App, ""}, "xx.x......."},
      {{Kind::Window, "main"}, "xxx.x..xxxx"},
      {{Kind::Webview, "main"}, "xxx..x...x."},
      {{Kind::WebviewWindow, "main"}, "xxx...xxxxx"},
      {{Kind::Window, "other"}, "xx........."},
      {{Kind::AnyLabel, "other"}, "xx........."},
  };
  std::vector<std::string> webviews;
  // The row number ends the label, so a served web view can be traced back to its row.
  for (std::size_t row = 0; row < std::size(rows); ++row) webviews.push_back("view" + std::to_string(row));

  for (std::size_t column = 0; column < std::size(emits); ++column) {
    const Emit& emit = emits[column];
    RecordingWebviews directory(webviews);
    EventBus bus(directory);
    for (std::size_t row = 0; row < std::size(rows); ++row) {
      ASSERT_TRUE(bus.listen(webviews[row], 0, std::string(emit.event), rows[row].registration, 1));
    }
    // Discards the scripts that defined the listeners, leaving only what the emit evaluates.
    directory.take();
    emit.send(bus, emit.event);
    std::vector<bool> reached(std::size(rows), false);
    for (const auto& evaluated : directory.take()) {
      // Skips the four letters of "view", so "view6" marks row 6.
      reached[std::stoul(evaluated.webview.substr(4))] = true;
    }
    for (std::size_t row = 0; row < std::size(rows); ++row) {
      // Rows that were not reached are compared too, so an extra delivery fails the test just as a
      // missing one does.
      EXPECT_EQ(reached[row], rows[row].reached[column] == 'x')
          << emit.what << " to a listener for " << nlohmann::json(rows[row].registration).dump();
    }
  }
}

}  // namespace
}  // namespace questry::bridge
