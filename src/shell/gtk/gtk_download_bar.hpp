#pragma once
// The indicator of one download, a bar over its web view's page: the file's name and progress
// while it runs, with Cancel; then Open and Show in folder, or why it failed or that it was
// cancelled, with Dismiss.
// Each change of what it shows is one line on stderr, "download bar: <name>: <state>".
#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/platform/platform.hpp"

namespace questry::shell::gtk {

// Null when the view shows no bars. The bar goes when dismissed or with the view.
GtkWidget* show_download_bar(WebKitWebView* view, const std::string& name, Platform& desktop,
                             std::function<void()> cancel);

void show_download_progress(GtkWidget* bar, std::uint64_t received, std::optional<std::uint64_t> total);
void show_download_finished(GtkWidget* bar, const std::filesystem::path& file, std::uint64_t size);
void show_download_failed(GtkWidget* bar, const std::string& reason);
void show_download_cancelled(GtkWidget* bar);

}  // namespace questry::shell::gtk
