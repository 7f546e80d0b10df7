/*
 * Sends menu commands through MenuPlugin as a page would and checks the JSON replies, the fake
 * window's bar and popups, and the scripts that reach the page. Each request goes through call(),
 * which runs the posted tasks before the reply is read; ok() and error() then check its kind and
 * unpack it. Objects are addressed by the rid from an earlier reply, together with a kind. A menu
 * has to be set on the window before its bar can be inspected, and a chosen item needs another run
 * of the tasks before its message is looked up.
 */
#include "plugins/menu/menu_plugin.hpp"

#include <gtest/gtest.h>

#include "bridge/ipc/callback_script.hpp"
#include "plugins/window/window_call.hpp"

namespace questry::plugins::menu {
namespace {

using shell::MenuEntry;
using Kind = shell::MenuEntry::Kind;

// The members build on each other in declaration order: plugin needs tables and windows, and main,
// set in the constructor's initializer list, needs windows. Moving main above windows would call
// open() on an object not yet constructed.
class MenuCommands : public ::testing::Test {
 protected:
  MenuCommands() : main(windows.open(config::WindowSettings{})) {}

  // The answer once the posted tasks ran, as the UI thread would run them.
  bridge::InvokeResponse call(const std::string& command, bridge::Json body) {
    bridge::InvokeRequest request;
    request.cmd = "plugin:menu|" + command;
    request.body = std::move(body);
    // The reply callback writes here through a reference, so the answer has to arrive before this
    // function returns. Whether it comes inside handle() or from a posted task makes no
    // difference, as it is read after both.
    std::optional<bridge::InvokeResponse> answer;
    bridge::Invoke invoke(std::move(request), "main", "main", page.link(),
                          [&](bridge::InvokeResponse response) { answer = response; });
    EXPECT_TRUE(plugin.handle(invoke)) << command;
    windows.fake.run([] {});
    EXPECT_TRUE(answer) << command << " left unanswered";
    // A command that never answered still yields an error value, so the test fails with a message
    // and does not read an empty optional.
    return answer.value_or(bridge::InvokeResponse::error("unanswered"));
  }
  // Gives the parsed payload of a successful reply. ASSERT_* cannot be used in a function that
  // returns a value, so a wrong kind is only recorded and parsing goes on with whatever payload
  // came.
  bridge::Json ok(const std::string& command, bridge::Json body) {
    const auto answer = call(command, std::move(body));
    EXPECT_EQ(answer.kind, bridge::InvokeResponse::Kind::OkJson) << command << ": " << answer.payload;
    return bridge::Json::parse(answer.payload);
  }
  // The counterpart of ok(). An error's payload is itself a JSON string, so parsing removes the
  // quotes and escapes and leaves plain text to compare.
  std::string error(const std::string& command, bridge::Json body) {
    const auto answer = call(command, std::move(body));
    EXPECT_EQ(answer.kind, bridge::InvokeResponse::Kind::Error) << command << ": " << answer.payload;
    return bridge::Json::parse(answer.payload).get<std::string>();
  }
  // The rid of a new object.
  ResourceId create(const std::string& kind, bridge::Json options, std::optional<std::uint32_t> channel = std::nullopt) {
    // Channel 7 becomes the handler text `__CHANNEL__:7`; without a channel the key is left out
    // altogether. `new` replies with an array whose element 0 is the rid and element 1 the id.
    bridge::Json body{{"kind", kind}, {"options", std::move(options)}};
    if (channel) body["handler"] = "__CHANNEL__:" + std::to_string(*channel);
    return ok("new", std::move(body))[0].get<ResourceId>();
  }
  // Asks the plugin for the children in order and keeps their ids; each row of the `items` reply
  // holds rid, id and kind.
  std::vector<std::string> child_ids(ResourceId menu, const std::string& kind = "Menu") {
    std::vector<std::string> ids;
    for (const auto& item : ok("items", {{"rid", menu}, {"kind", kind}})) ids.push_back(item[1].get<std::string>());
    return ids;
  }
  // Rebuilds the exact script a message would run and looks for it among those the page recorded.
  // The count must be 1, so a message sent twice fails just as a missing one does. `index` is the
  // message's place on its channel, counted from 0.
  bool delivered(std::uint32_t channel, const std::string& id, int index) {
    const auto expected =
        bridge::run_callback_script(channel, "{ message: \"" + id + "\", index: " + std::to_string(index) + " }");
    return std::ranges::count(page.scripts(), expected) == 1;
  }

  // Menus shown in fake windows keep their channels, and so their page, alive to the end.
  bridge::RecordingPage page;
  window::FakeDirectory windows;
  ResourceTables tables;
  MenuPlugin plugin{tables, windows};
  std::shared_ptr<testing::FakeWindow> main;
};

// Sets only id and text; kind, enabled, checked and the rest stay at MenuEntry's defaults until a
// test changes them.
MenuEntry item(std::string id, std::string text) {
  MenuEntry entry;
  entry.id = std::move(id);
  entry.text = std::move(text);
  return entry;
}

TEST_F(MenuCommands, BuildsNestedMenusAndShowsThemAsTheWindowsBar) {
  // No entry names its kind; the keys decide it. `items` makes a Submenu, `checked` a Check,
  // `icon` an Icon and `item` a Predefined, which is what the replies below are compared with.
  const auto menu = ok("new", bridge::Json::parse(R"({"kind": "Menu", "options": {"id": "bar", "items": [
      {"id": "file", "text": "File", "items": [
        {"id": "open", "text": "Open", "accelerator": "CmdOrCtrl+O"},
        {"item": "Separator"},
        {"id": "recent", "text": "Recent", "enabled": false, "items": [{"id": "wrap", "text": "Wrap", "checked": true}]}]},
      {"id": "logo", "text": "Logo", "icon": {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}},
      {"item": "Copy", "text": "Copy it"}]}})"));
  const auto rid = menu[0].get<ResourceId>();
  EXPECT_EQ(menu[1], "bar");

  const auto children = ok("items", {{"rid", rid}, {"kind", "Menu"}});
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0][1], "file");
  EXPECT_EQ(children[0][2], "Submenu");
  EXPECT_EQ(children[1][2], "Icon");
  EXPECT_EQ(children[2][2], "Predefined");
  // `wrap` sits under bar, file and recent, so finding it from the top menu shows that `get`
  // searches nested submenus. An id found nowhere gives null, not an error.
  const auto wrap = ok("get", {{"rid", rid}, {"kind", "Menu"}, {"id", "wrap"}});
  EXPECT_EQ(wrap[2], "Check");
  EXPECT_EQ(ok("is_checked", {{"rid", wrap[0]}, {"kind", "Check"}}), true);
  EXPECT_EQ(ok("text", {{"rid", children[2][0]}, {"kind", "Predefined"}}), "Copy it");
  EXPECT_EQ(ok("get", {{"rid", rid}, {"kind", "Menu"}, {"id", "nowhere"}}), nullptr);

  // No window is named, and the menu lands on `main`, which the request is sent from.
  EXPECT_EQ(ok("set_as_window_menu", {{"rid", rid}}), nullptr);
  // The expected bar is built from the innermost entry outwards: assigning children copies them,
  // so an entry has to be complete before it goes into its parent.
  MenuEntry open = item("open", "Open");
  open.accelerator = shell::MenuAccelerator{.control = true, .key = "o"};
  const auto file_items = ok("items", {{"rid", children[0][0]}, {"kind", "Submenu"}});
  // The separator was given no id, so the one it received is read back from `items`. The id of the
  // copy entry further down is read back the same way.
  MenuEntry separator = item(file_items[1][1].get<std::string>(), "");
  separator.kind = Kind::Separator;
  MenuEntry wrap_entry = item("wrap", "Wrap");
  wrap_entry.kind = Kind::Check;
  wrap_entry.checked = true;
  MenuEntry recent = item("recent", "Recent");
  recent.kind = Kind::Submenu;
  recent.enabled = false;
  recent.children = {wrap_entry};
  MenuEntry file = item("file", "File");
  file.kind = Kind::Submenu;
  file.children = {open, separator, recent};
  MenuEntry logo = item("logo", "Logo");
  logo.icon = shell::MenuIcon{1, 1, {1, 2, 3, 4}};
  MenuEntry copy = item(children[2][1].get<std::string>(), "Copy it");
  copy.action = shell::MenuAction::Copy;
  // Without a bar the dereference below would be undefined, so the test has to stop here.
  ASSERT_TRUE(main->menu_bar);
  EXPECT_EQ(*main->menu_bar, (shell::MenuView{{file, logo, copy}}));
}

TEST_F(MenuCommands, PlacesAndRemovesItemsAtTheirPositions) {
  const auto menu = create("Menu", {{"items", bridge::Json::array({bridge::Json{{"id", "b"}}})}});
  // An existing item is passed as a pair of rid and kind, while an object with options creates a
  // new one in place.
  const auto d = bridge::Json::array({create("MenuItem", {{"id", "d"}}), "MenuItem"});
  const auto e = bridge::Json::array({create("MenuItem", {{"id", "e"}}), "MenuItem"});
  const bridge::Json target{{"rid", menu}, {"kind", "Menu"}};
  // Copies the target and merges the extra keys into the copy, so no call leaves keys behind for
  // the next.
  const auto with = [&](bridge::Json extra) {
    bridge::Json body = target;
    body.update(extra);
    return body;
  };
  // The menu goes from b to b, d, e and then a, b, d, e. Inserting c at 2 puts it before d, and f
  // at 5, the size by then, goes last. `append` gets an array here; the other calls pass a single
  // entry without one.
  ok("append", with({{"items", bridge::Json::array({d, e})}}));
  ok("prepend", with({{"items", {{"id", "a"}}}}));
  ok("insert", with({{"items", {{"id", "c"}}}, {"position", 2}}));
  ok("insert", with({{"items", {{"id", "f"}}}, {"position", 5}}));  // at the end
  EXPECT_EQ(child_ids(menu), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));

  // `remove_at` replies with the item it took out, `remove` with null.
  EXPECT_EQ(ok("remove_at", with({{"position", 5}}))[1], "f");
  EXPECT_EQ(ok("remove", with({{"item", d}})), nullptr);
  EXPECT_EQ(child_ids(menu), (std::vector<std::string>{"a", "b", "c", "e"}));

  // Four items remain. An insert may use 0 to 4, since the size itself means the end, so 5 is
  // refused. A removal needs an existing item, so 4 is already too far.
  EXPECT_EQ(error("insert", with({{"items", {{"id", "g"}}}, {"position", 5}})),
            "menu error: position 5 is out of range for a menu of 4 items");
  EXPECT_EQ(error("remove_at", with({{"position", 4}})), "menu error: position 4 is out of range for a menu of 4 items");
  // d still exists after its removal, so the refusal is about this menu and not about an unknown
  // resource.
  EXPECT_EQ(error("remove", with({{"item", d}})), "menu error: the item is not in this menu");
  // Refused calls must leave the menu as it was.
  EXPECT_EQ(child_ids(menu), (std::vector<std::string>{"a", "b", "c", "e"}));
}

TEST_F(MenuCommands, RefusesWithThePagesTexts) {
  // The empty `items` array is enough to make `sub` a Submenu, which the rows that append to it
  // need.
  const auto menu =
      create("Menu",
             {{"items",
               bridge::Json::array({bridge::Json{{"id", "sub"}, {"text", "Sub"}, {"items", bridge::Json::array()}}})}});
  const auto sub = ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", "sub"}})[0];
  const auto plain = create("MenuItem", {{"text", "Plain"}});
  const std::string kinds = "expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`";
  struct Case {
    std::string command;
    bridge::Json body;
    std::string message;
  };
  // Each row fails and changes nothing, so all can share one menu and one item. A valid rid is not
  // enough: the kind sent with it has to be the object's own, so the menu's rid with `Submenu` is
  // refused. Even with the right kind a command can refuse, as `is_checked` does for a MenuItem.
  // 4242 is used as a rid that no object here has.
  const Case cases[] = {
      {"items", {{"rid", 4242}, {"kind", "Menu"}}, "The resource id 4242 is invalid."},
      {"items", {{"kind", "Menu"}}, "invalid args `rid` for command `items`: command items missing required key rid"},
      {"items", {{"rid", menu}, {"kind", "Submenu"}}, "unexpected menu item kind"},
      {"items", {{"rid", plain}, {"kind", "MenuItem"}}, "unexpected menu item kind"},
      {"is_checked", {{"rid", plain}, {"kind", "MenuItem"}}, "unexpected menu item kind"},
      {"set_text", {{"rid", menu}, {"kind", "Menu"}, {"text", "x"}}, "unexpected menu item kind"},
      {"set_icon", {{"rid", plain}, {"kind", "MenuItem"}, {"icon", nullptr}}, "unexpected menu item kind"},
      {"set_as_window_menu", {{"rid", plain}}, "unexpected menu item kind"},
      {"popup", {{"rid", plain}, {"kind", "MenuItem"}}, "unexpected menu item kind"},
      {"append", {{"rid", sub}, {"kind", "Submenu"}, {"items", {menu, "Menu"}}}, "unexpected menu item kind"},
      {"append", {{"rid", sub}, {"kind", "Submenu"}, {"items", {sub, "Submenu"}}}, "menu error: a menu cannot contain itself"},
      {"append", {{"rid", menu}, {"kind", "Menu"}, {"items", {4242, "MenuItem"}}}, "The resource id 4242 is invalid."},
      {"new", {{"kind", "Bogus"}}, "invalid args `kind` for command `new`: unknown variant `Bogus`, " + kinds},
      {"new", {{"kind", "MenuItem"}, {"handler", "nope"}},
       "invalid channel value `nope`, expected a string in the `__CHANNEL__:ID` format"},
      {"new", {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+Banana"}}}},
       "invalid args `options` for command `new`: invalid accelerator `Ctrl+Banana`: unknown key `Banana`"},
      {"new", {{"kind", "Predefined"}, {"options", {{"item", "Hide"}}}},
       "invalid args `options` for command `new`: the predefined item `Hide` is not available on this platform"},
      {"new", {{"kind", "Predefined"}}, "menu error: a predefined item needs the `item` option"},
      {"new", {{"kind", "Icon"}, {"options", {{"icon", 4242}}}}, "The resource id 4242 is invalid."},
      {"set_accelerator", {{"rid", plain}, {"kind", "MenuItem"}, {"accelerator", "Hyper+A"}},
       "invalid args `accelerator` for command `set_accelerator`: invalid accelerator `Hyper+A`: unknown modifier `Hyper`"},
      {"popup", {{"rid", menu}, {"kind", "Menu"}, {"window", "nowhere"}}, "window not found"},
  };
  for (const auto& [command, body, message] : cases) EXPECT_EQ(error(command, body), message) << command << " " << body;
}

TEST_F(MenuCommands, AFailedNewLeavesNothingInTheTable) {
  // The test relies on rids being handed out in sequence. In the failing call the first child is
  // valid and the second names an unknown rid; had the first child kept a rid, the next object
  // would get more than first + 1.
  const auto first = create("MenuItem", bridge::Json::object());
  // error() itself checks that the call fails, so its text can be dropped.
  error("new", bridge::Json::parse(R"({"kind": "Menu", "options": {"items": [{"text": "fine"}, [4242, "MenuItem"]]}})"));
  EXPECT_EQ(create("MenuItem", bridge::Json::object()), first + 1);
}

TEST_F(MenuCommands, ChangesRedrawTheShownBar) {
  const auto menu = create(
      "Menu", {{"items", bridge::Json::array({bridge::Json{
                             {"text", "File"}, {"items", bridge::Json::array({bridge::Json{{"id", "open"}}})}}})}});
  const auto open = ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", "open"}})[0];
  // The bar is set before the changes, so they can show up in it only if each one is passed on to
  // the window.
  ok("set_as_window_menu", {{"rid", menu}, {"window", "main"}});
  ok("set_text", {{"rid", open}, {"kind", "MenuItem"}, {"text", "Open…"}});
  ok("set_enabled", {{"rid", open}, {"kind", "MenuItem"}, {"enabled", false}});
  ok("set_accelerator", {{"rid", open}, {"kind", "MenuItem"}, {"accelerator", "Ctrl+O"}});
  ASSERT_TRUE(main->menu_bar);
  // Taken after the last change, because a redraw may replace the whole view and leave an earlier
  // reference dangling.
  const MenuEntry& shown = main->menu_bar->entries.at(0).children.at(0);
  EXPECT_EQ(shown.text, "Open…");
  EXPECT_FALSE(shown.enabled);
  EXPECT_EQ(shown.accelerator, (shell::MenuAccelerator{.control = true, .key = "o"}));
  EXPECT_EQ(ok("text", {{"rid", open}, {"kind", "MenuItem"}}), "Open…");
}

TEST_F(MenuCommands, AChosenItemSendsItsIdOnItsOwnChannel) {
  // Channel 7 is given to the menu and also serves the entries built inside it. `later` is created
  // on its own with channel 8 and keeps it after joining the menu.
  const auto menu = create("Menu", bridge::Json::parse(R"({"items": [{"id": "hello"}, {"id": "flag", "checked": false},
                                                             {"id": "off", "enabled": false}, {"item": "Quit"}]})"), 7);
  const auto later = create("MenuItem", {{"id", "later"}}, 8);
  ok("append", {{"rid", menu}, {"kind", "Menu"}, {"items", {later, "MenuItem"}}});
  ok("set_as_window_menu", {{"rid", menu}});

  ASSERT_TRUE(main->choose_in_menu_bar("hello"));
  ASSERT_TRUE(main->choose_in_menu_bar("flag"));
  ASSERT_TRUE(main->choose_in_menu_bar("later"));
  // A disabled item cannot be chosen, so `off` uses up no index on channel 7.
  EXPECT_FALSE(main->choose_in_menu_bar("off"));
  windows.fake.run([] {});
  // Each channel counts for itself: hello and flag are 0 and 1 on channel 7, while later is 0
  // again on channel 8.
  EXPECT_TRUE(delivered(7, "hello", 0));
  EXPECT_TRUE(delivered(7, "flag", 1));
  EXPECT_TRUE(delivered(8, "later", 0));

  // A check item's mark flips when chosen, in the model and in the bar.
  const auto flag = ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", "flag"}})[0];
  EXPECT_EQ(ok("is_checked", {{"rid", flag}, {"kind", "Check"}}), true);
  EXPECT_TRUE(main->menu_bar->entries.at(1).checked);

  // The popup shares channel 7 with the bar and continues its count, so this hello is the third
  // message and gets index 2.
  ok("popup", {{"rid", menu}, {"kind", "Menu"}});
  ASSERT_EQ(main->popups.size(), 1u);
  ASSERT_TRUE(main->choose_in_popup("hello"));
  windows.fake.run([] {});
  EXPECT_TRUE(delivered(7, "hello", 2));
}

TEST_F(MenuCommands, APopupTheWindowCannotShowFailsAsAMenuError) {
  const auto menu = create("Menu", bridge::Json::object());
  // The window's own text comes back unchanged behind the menu error prefix.
  main->popup_failure = Error{"the window is not shown"};
  EXPECT_EQ(error("popup", {{"rid", menu}, {"kind", "Menu"}}), "menu error: the window is not shown");
}

TEST_F(MenuCommands, TheDefaultMenuHoldsOnlyPredefinedItems) {
  const auto menu = ok("create_default", bridge::Json::object())[0];
  // Setting the menu for the app puts it on the open window too, so it can be read from `main`.
  ok("set_as_app_menu", {{"rid", menu}});
  ASSERT_TRUE(main->menu_bar);
  std::vector<std::string> titles;
  for (const auto& submenu : main->menu_bar->entries) {
    titles.push_back(submenu.text);
    for (const auto& entry : submenu.children) {
      // A predefined item carries an action unless it is a separator, which has a kind of its own.
      // A nested submenu has neither and would fail here as well.
      EXPECT_TRUE(entry.action || entry.kind == Kind::Separator) << submenu.text << " " << entry.text;
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Window"}));
}

}  // namespace
}  // namespace questry::plugins::menu
