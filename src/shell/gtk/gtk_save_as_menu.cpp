#include "shell/gtk/gtk_save_as_menu.hpp"

#include <set>
#include <string>

#include "shell/gtk/gtk_object_state.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* requests_key = "questry-save-as-requests";

struct SaveAsEntry {
  WebKitContextMenuAction action;
  const char* label;
  const gchar* (*uri_of)(WebKitHitTestResult*);
};

constexpr SaveAsEntry entries[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "_Save Link As…", webkit_hit_test_result_get_link_uri},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "Sa_ve Image As…", webkit_hit_test_result_get_image_uri},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "Save Vi_deo As…", webkit_hit_test_result_get_media_uri},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "Save Au_dio As…", webkit_hit_test_result_get_media_uri},
};

using Requests = std::multiset<std::string>;

Requests& requests_of(WebKitWebView* view) {
  auto* requests = state_of<Requests>(view, requests_key);
  return requests ? *requests : *attach_state<Requests>(view, requests_key);
}

void on_save_as(GSimpleAction*, GVariant* uri, gpointer view) {
  const gchar* text = g_variant_get_string(uri, nullptr);
  // Noted first: the engine may announce the download before it returns.
  requests_of(WEBKIT_WEB_VIEW(view)).insert(text);
  webkit_web_view_download_uri(WEBKIT_WEB_VIEW(view), text);
}

WebKitContextMenuItem* save_as_item(WebKitWebView* view, const SaveAsEntry& entry, const gchar* uri) {
  GSimpleAction* action = g_simple_action_new("save-as", G_VARIANT_TYPE_STRING);
  // Gone with the view, should the menu outlive it.
  g_signal_connect_object(action, "activate", G_CALLBACK(on_save_as), view, GConnectFlags(0));
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(G_ACTION(action), entry.label,
                                                                          g_variant_new_string(uri));
  g_object_unref(action);
  return item;
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  for (guint at = 0; at < webkit_context_menu_get_n_items(menu); ++at) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, at);
    for (const auto& entry : entries) {
      if (webkit_context_menu_item_get_stock_action(item) != entry.action) continue;
      const gchar* uri = entry.uri_of(hit);
      if (!uri) break;
      webkit_context_menu_remove(menu, item);
      webkit_context_menu_insert(menu, save_as_item(view, entry, uri), static_cast<gint>(at));
      break;
    }
  }
  return FALSE;
}

}  // namespace

void offer_save_as(WebKitWebView* view) { g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr); }

bool take_save_as_request(WebKitWebView* view, const char* uri) {
  auto* requests = state_of<Requests>(view, requests_key);
  if (!requests || !uri) return false;
  const auto found = requests->find(uri);
  if (found == requests->end()) return false;
  requests->erase(found);
  return true;
}

}  // namespace questry::shell::gtk
