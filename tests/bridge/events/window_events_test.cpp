/*
 * Checks how a shell window event is turned into the host event that pages hear: its name, its
 * JSON payload and whom it is addressed to. One table feeds one loop. The address depends on the
 * event and on whether the window is a webview window: drag events go to AnyLabel there and to
 * Window otherwise, while the resize case goes to Window either way.
 */
#include "bridge/events/window_events.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

using Address = HostEvent::Address;

TEST(WindowEventsTest, NamesPayloadsAndAddresses) {
  struct Case {
    shell::WindowEvent event;
    bool webview_window;
    std::string_view name;
    std::string_view payload;
    Address address;
  };
  // The negative x has to keep its sign in the payload.
  const shell::PhysicalPosition at{-3, 4};
  // Focused maps to two names, focus or blur, chosen by its flag, and neither payload repeats the
  // flag. An empty path list is still written as `"paths":[]`, unlike DragOver, which has no such
  // member.
  const Case cases[] = {
      {shell::Resized{{800, 600}}, true, "bridge://resize", R"({"width":800,"height":600})", Address::Window},
      {shell::Moved{at}, true, "bridge://move", R"({"x":-3,"y":4})", Address::Window},
      {shell::CloseRequested{}, true, "bridge://close-requested", "null", Address::Window},
      {shell::Destroyed{}, true, "bridge://destroyed", "null", Address::Window},
      {shell::Focused{true}, true, "bridge://focus", "null", Address::Window},
      {shell::Focused{false}, true, "bridge://blur", "null", Address::Window},
      {shell::ScaleFactorChanged{1.5, {300, 200}}, true, "bridge://scale-change",
       R"({"scaleFactor":1.5,"size":{"width":300,"height":200}})", Address::Window},
      {shell::ThemeChanged{config::Theme::Dark}, true, "bridge://theme-changed", R"("dark")", Address::Window},
      {shell::ThemeChanged{config::Theme::Light}, true, "bridge://theme-changed", R"("light")", Address::Window},
      {shell::DragEnter{{"/a", "/b c"}, at}, true, "bridge://drag-enter",
       R"({"paths":["/a","/b c"],"position":{"x":-3,"y":4}})", Address::AnyLabel},
      // No paths member at all while dragging over.
      {shell::DragOver{at}, true, "bridge://drag-over", R"({"position":{"x":-3,"y":4}})", Address::AnyLabel},
      {shell::DragDrop{{"/a"}, at}, true, "bridge://drag-drop", R"({"paths":["/a"],"position":{"x":-3,"y":4}})",
       Address::AnyLabel},
      {shell::DragLeave{}, true, "bridge://drag-leave", "null", Address::AnyLabel},
      {shell::DragEnter{{}, at}, false, "bridge://drag-enter", R"({"paths":[],"position":{"x":-3,"y":4}})",
       Address::Window},
      {shell::DragLeave{}, false, "bridge://drag-leave", "null", Address::Window},
      {shell::Resized{{1, 2}}, false, "bridge://resize", R"({"width":1,"height":2})", Address::Window},
  };
  for (const auto& c : cases) {
    const HostEvent host = host_event_for(c.event, c.webview_window);
    EXPECT_EQ(host.name, c.name);
    // Comparing parsed values makes key order and spacing irrelevant. The text "null" parses to a
    // JSON null, so an event without data must carry exactly that.
    EXPECT_EQ(host.payload, nlohmann::json::parse(c.payload)) << c.name;
    EXPECT_EQ(host.address, c.address) << c.name << " webview window " << c.webview_window;
  }
}

}  // namespace
}  // namespace questry::bridge
