#pragma once
// The download manager of the context's web views. A download no recent press of the user on
// its web view started is cancelled before it writes anything. One the user started goes to
// the download folder under a free name, without asking; one from a "Save … As…" entry asks
// where. Its bytes go to a partial file that takes the final name only when complete, and a
// bar over the page shows its progress, then Open and Show in folder, or why it failed.
#include <webkit2/webkit2.h>

#include <vector>

#include "shell/platform/platform.hpp"

namespace questry::shell::gtk {

void guard_downloads(WebKitWebContext* context, Platform& desktop);

// The downloads of `window`'s web views that are writing their file.
std::vector<WebKitDownload*> downloads_writing_in(GtkWindow* window);

// Stops the download and removes what it wrote.
void cancel_download(WebKitDownload* download);

}  // namespace questry::shell::gtk
