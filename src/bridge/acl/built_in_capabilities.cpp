// The program's built-in rules: the plugins' permission manifests, and the one capability
// granting the core:default commands to local pages in window `main`.
#include <algorithm>
#include <array>
#include <iterator>
#include <ranges>

#include "bridge/acl/capability_set.hpp"

namespace questry::bridge::acl {
namespace {

// One plugin's manifest: an allow- and a deny- permission per command, and a default
// bundle of the allow- permissions of `defaults` followed by `extra_defaults`.
struct ManifestRow {
  // The key in the set's manifests, compared with the part of a reference before its last colon.
  std::string_view key;
  std::string_view defaults;  // commands whose allow- permission is in the default bundle, in bundle order
  std::string_view others;    // the plugin's remaining commands
  // Permission references copied as written, without "allow-" in front; they may name another
  // manifest's bundle, as those of the "core" row do.
  std::string_view extra_defaults = {};
};

// Commands are words separated by spaces, and adjacent literals need a space at each seam, or two
// names would fuse into one. Moving a command of a core plugin from `others` to `defaults` grants
// it to window `main`, because the "core" row pulls in that plugin's default bundle. The "core"
// row does not refer to the opener and window-state rows, so those get manifests here but no
// grants.
constexpr std::array manifest_rows{
    ManifestRow{"core", "", "",
                "core:path:default core:event:default core:window:default core:webview:default core:app:default "
                "core:image:default core:resources:default core:menu:default core:tray:default"},
    ManifestRow{"core:app",
                "version name shell_version identifier bundle_type register_listener remove_listener "
                "supports_multiple_windows",
                "app_hide app_show default_window_icon fetch_data_store_identifiers remove_data_store set_app_theme "
                "set_dock_visibility"},
    ManifestRow{"core:event", "listen unlisten emit emit_to", ""},
    ManifestRow{"core:image", "new from_bytes from_path rgba size", ""},
    ManifestRow{"core:menu",
                "new append prepend insert remove remove_at items get popup create_default set_as_app_menu "
                "set_as_window_menu text set_text is_enabled set_enabled set_accelerator set_as_windows_menu_for_nsapp "
                "set_as_help_menu_for_nsapp is_checked set_checked set_icon",
                ""},
    ManifestRow{"core:path", "resolve_directory resolve normalize join dirname extname basename is_absolute", ""},
    ManifestRow{"core:resources", "close", ""},
    ManifestRow{"core:tray",
                "new get_by_id remove_by_id set_icon set_menu set_tooltip set_title set_visible set_temp_dir_path "
                "set_icon_as_template set_icon_with_as_template set_show_menu_on_left_click",
                ""},
    ManifestRow{"core:webview", "get_all_webviews webview_position webview_size internal_toggle_devtools",
                "clear_all_browsing_data create_webview create_webview_window print reparent set_webview_auto_resize "
                "set_webview_background_color set_webview_focus set_webview_position set_webview_size "
                "set_webview_zoom webview_close webview_hide webview_show"},
    ManifestRow{"core:window",
                "get_all_windows scale_factor inner_position outer_position inner_size outer_size is_fullscreen "
                "is_minimized is_maximized is_focused is_decorated is_resizable is_maximizable is_minimizable "
                "is_closable is_visible is_enabled title current_monitor primary_monitor monitor_from_point "
                "available_monitors cursor_position theme is_always_on_top activity_name scene_identifier "
                "internal_toggle_maximize",
                "center close create destroy hide maximize minimize request_user_attention set_always_on_bottom "
                "set_always_on_top set_background_color set_badge_count set_badge_label set_closable "
                "set_content_protected set_cursor_grab set_cursor_icon set_cursor_position set_cursor_visible "
                "set_decorations set_effects set_enabled set_focus set_focusable set_fullscreen set_icon "
                "set_ignore_cursor_events set_max_size set_maximizable set_min_size set_minimizable set_overlay_icon "
                "set_position set_progress_bar set_resizable set_shadow set_simple_fullscreen set_size "
                "set_size_constraints set_skip_taskbar set_theme set_title set_title_bar_style "
                "set_visible_on_all_workspaces show start_dragging start_resize_dragging toggle_maximize unmaximize "
                "unminimize"},
    ManifestRow{"opener", "open_url reveal_item_in_dir", "open_path", "allow-default-urls"},
    ManifestRow{"window-state", "filename restore_state save_window_state", ""},
};

// The one permission that names no command: the URLs the opener may open.
constexpr std::string_view default_urls_plugin = "opener";
// The opener row repeats this identifier in its extra defaults; the two must agree, or expanding
// that bundle would fail with an unknown permission.
constexpr std::string_view default_urls_permission = "allow-default-urls";
constexpr std::array default_urls{"mailto:*", "tel:*", "http://*", "https://*"};

// Everything granted at start-up follows from this one reference. It must carry its own key,
// because the expansion starts with an empty one.
constexpr std::string_view granted_bundle = "core:default";
constexpr std::string_view granted_window = "main";

// Empty pieces, as from a doubled or trailing space, are dropped, so they cannot become commands
// without a name.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  for (const auto word : std::views::split(text, ' ')) {
    if (!word.empty()) out.emplace_back(word.begin(), word.end());
  }
  return out;
}

// Works on a copy, so the command keeps its underscores: "emit_to" gives "emit-to" for use in
// identifiers only.
std::string dashed(std::string command) {
  std::ranges::replace(command, '_', '-');
  return command;
}

// With "deny" and "emit_to" the identifier is "deny-emit-to", while the command list holds
// "emit_to", the spelling that full command names need. A verb other than "allow" fills the deny
// list.
PermissionDef command_permission(std::string_view verb, const std::string& command) {
  PermissionDef permission;
  permission.identifier = std::string(verb) + "-" + dashed(command);
  (verb == "allow" ? permission.allow_commands : permission.deny_commands).push_back(command);
  return permission;
}

// The default bundle holds only identifiers; the permissions they name are built afterwards from
// the same words and the same dashing, so the two sides agree. The core:event row, with four
// default commands, gives a bundle of four entries and eight permissions.
PermissionManifest build_manifest(const ManifestRow& row) {
  PermissionManifest manifest;
  PermissionBundle bundle;
  bundle.identifier = "default";
  for (const auto& command : words(row.defaults)) bundle.permissions.push_back("allow-" + dashed(command));
  for (auto& extra : words(row.extra_defaults)) bundle.permissions.push_back(std::move(extra));
  manifest.default_bundle = std::move(bundle);

  auto commands = words(row.defaults);
  // Both lists get permissions, but only the first is in the default bundle. The opener's three
  // commands give six command permissions, with "allow-open-path" defined but left out of the
  // bundle.
  std::ranges::move(words(row.others), std::back_inserter(commands));
  for (const auto& command : commands) {
    for (const std::string_view verb : {"allow", "deny"}) {
      auto permission = command_permission(verb, command);
      // The map's key is copied from the identifier before the permission is moved into the value,
      // since a pair builds its first member first. A repeated command keeps the first entry.
      manifest.permissions.emplace(permission.identifier, std::move(permission));
    }
  }
  if (row.key == default_urls_plugin) {
    PermissionDef urls;
    urls.identifier = default_urls_permission;
    // The inner pair makes each JSON value an object, such as {"url": "tel:*"}, and not an array.
    for (const char* url : default_urls) urls.scope.allow.push_back(ScopeValue{{"url", url}});
    manifest.permissions.emplace(urls.identifier, std::move(urls));
  }
  return manifest;
}

// "plugin:<name>|<command>", where the name of a core plugin drops the "core:" of its key.
std::string command_name(std::string_view plugin_key, std::string_view command) {
  // Five is the length of "core:", so "core:event" and "emit_to" give "plugin:event|emit_to", the
  // form that lookups use.
  if (plugin_key.starts_with("core:")) plugin_key.remove_prefix(5);
  return "plugin:" + std::string(plugin_key) + "|" + std::string(command);
}

// Full command names gathered over the whole recursion. A command reached by two routes is listed
// twice, and a deny does not cancel an allow here; the lookup settles that.
struct Expansion {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// Follows a permission reference, `<plugin key>:<identifier>` or an identifier of
// `manifest_key`'s own manifest, down to the commands it allows and denies.
Result<void> expand(const CapabilitySet& set, std::string_view manifest_key, std::string_view reference,
                    Expansion& out) {
  std::string_view key = manifest_key;
  std::string_view identifier = reference;
  // The last colon splits, because keys hold colons themselves: "core:path:default" gives the key
  // "core:path" and the identifier "default". A reference without a colon stays in the manifest it
  // was found in.
  if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
    key = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  const auto manifest = set.manifests.find(key);
  // One unknown reference fails the whole expansion, so a misspelt entry in a bundle that is
  // reached stops the set from being built.
  if (manifest == set.manifests.end()) return fail("unknown permission " + std::string(reference));

  const PermissionBundle* bundle = nullptr;
  // Bundles are tried before permissions, so a bundle hides a permission with the same identifier.
  if (identifier == "default" && manifest->second.default_bundle) {
    bundle = &*manifest->second.default_bundle;
  } else if (const auto named = manifest->second.bundles.find(identifier); named != manifest->second.bundles.end()) {
    bundle = &named->second;
  }
  if (bundle) {
    for (const auto& entry : bundle->permissions) {
      // The nested call gets this bundle's key, so a plain "allow-join" is looked up in the
      // manifest that lists it. Bundles must not lead back to themselves, since the recursion ends
      // only at permissions or at an error.
      if (auto expanded = expand(set, key, entry, out); !expanded) return expanded;
    }
    return {};
  }
  const auto permission = manifest->second.permissions.find(identifier);
  if (permission == manifest->second.permissions.end()) return fail("unknown permission " + std::string(reference));
  // Only the command lists are read, so a permission that holds just a scope is accepted and adds
  // nothing.
  for (const auto& command : permission->second.allow_commands) out.allow.push_back(command_name(key, command));
  for (const auto& command : permission->second.deny_commands) out.deny.push_back(command_name(key, command));
  return {};
}

}  // namespace

// Flattens core:default into command names and maps each to the same grant. One route runs from
// "core:default" over "core:event:default" and "allow-emit-to" to "plugin:event|emit_to". An error
// on the way is returned in place of a partly filled set.
Result<CapabilitySet> CapabilitySet::built_in() {
  CapabilitySet set;
  // Every manifest is stored before expansion starts, because the "core" row refers to rows that
  // come after it.
  for (const ManifestRow& row : manifest_rows) set.manifests.emplace(row.key, build_manifest(row));

  Expansion commands;
  if (auto expanded = expand(set, {}, granted_bundle, commands); !expanded) {
    return std::unexpected(expanded.error());
  }
  auto main_window = LabelPattern::compile(granted_window);
  if (!main_window) return std::unexpected(main_window.error());
  // The context keeps its default, local, and no web view pattern is added, so a match rests on
  // the window label.
  CommandGrant grant;
  grant.windows.push_back(std::move(*main_window));
  // One capability, so a command reached twice still holds one grant.
  for (auto& command : commands.allow) set.allowed.try_emplace(std::move(command), std::vector{grant});
  // The default bundles list no deny- permissions, so with the rows above this map stays empty.
  for (auto& command : commands.deny) set.denied.try_emplace(std::move(command), std::vector{grant});
  return set;
}

}  // namespace questry::bridge::acl
