#pragma once
// What a site may do beyond showing pages — notifications, location, the clipboard, camera,
// microphone, the screen — only once the user said so, in a question over the page naming the
// site. The answers are kept per site in the engine profile's folder.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

namespace questry::shell::gtk {

// Reads the answers kept in `data_folder` (none without a folder) for the context's web views,
// and tells every web process the context starts which sites may show notifications.
void remember_site_permissions(WebKitWebContext* context, const std::optional<std::filesystem::path>& data_folder);

// Answers the page's permission requests, and its questions about them, from what the user
// said before, or asks. A request nobody can answer any more (its page or web view went) is
// denied.
void ask_permissions(WebKitWebView* view);

}  // namespace questry::shell::gtk
