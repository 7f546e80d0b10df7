#include "shell/gtk/gtk_download_bar.hpp"

#include <cstdio>

#include "shell/download_progress_text.hpp"
#include "shell/gtk/gtk_deliberate_click.hpp"
#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* bar_key = "questry-download-bar";
constexpr int progress_width = 220;

struct DownloadBar {
  Platform* desktop = nullptr;
  std::string name;
  std::filesystem::path file;
  std::function<void()> cancel;
  GtkWidget* title = nullptr;
  GtkWidget* progress = nullptr;
  GtkWidget* status = nullptr;
  GtkWidget* buttons = nullptr;
  std::optional<unsigned> shown_percent;
};

DownloadBar* bar_of(GtkWidget* bar) { return bar ? state_of<DownloadBar>(bar, bar_key) : nullptr; }

void report_state(const DownloadBar& bar, const std::string& state) {
  std::fprintf(stderr, "download bar: %s: %s\n", bar.name.c_str(), state.c_str());
}

GtkWidget* add_button(GtkWidget* bar, const char* label, GCallback on_click) {
  GtkWidget* button = gtk_button_new_with_label(label);
  g_signal_connect(button, "clicked", on_click, bar);
  gtk_box_pack_start(GTK_BOX(bar_of(bar)->buttons), button, FALSE, FALSE, 0);
  gtk_widget_show(button);
  return button;
}

void clear_buttons(DownloadBar& bar) {
  gtk_container_foreach(GTK_CONTAINER(bar.buttons), [](GtkWidget* button, gpointer) { gtk_widget_destroy(button); },
                        nullptr);
}

void on_cancel(GtkButton*, gpointer bar) {
  // Taken first: cancelling reports the failure, which replaces this button.
  if (auto cancel = std::move(bar_of(GTK_WIDGET(bar))->cancel)) cancel();
}

void on_dismiss(GtkButton*, gpointer bar) {
  report_state(*bar_of(GTK_WIDGET(bar)), "dismissed");
  gtk_widget_destroy(GTK_WIDGET(bar));
}

void on_open(GtkButton*, gpointer widget) {
  DownloadBar* bar = bar_of(GTK_WIDGET(widget));
  if (const auto opened = bar->desktop->open_with_default_handler({OpenTarget::Kind::Path, bar->file}); !opened) {
    std::fprintf(stderr, "could not open %s: %s\n", bar->file.c_str(), opened.error().message.c_str());
  }
}

void on_show_in_folder(GtkButton*, gpointer widget) {
  DownloadBar* bar = bar_of(GTK_WIDGET(widget));
  const FolderSelection selection{bar->file.parent_path().string(), {bar->file.string()}};
  if (const auto shown = bar->desktop->reveal_in_file_manager(selection); !shown) {
    std::fprintf(stderr, "could not show %s: %s\n", bar->file.c_str(), shown.error().message.c_str());
  }
}

// The end of the download: no progress and no Cancel any more.
DownloadBar& end_progress(GtkWidget* widget, const std::string& status) {
  DownloadBar& bar = *bar_of(widget);
  bar.cancel = nullptr;
  gtk_widget_hide(bar.progress);
  gtk_label_set_text(GTK_LABEL(bar.status), status.c_str());
  clear_buttons(bar);
  return bar;
}

// Nothing to open: only Dismiss is left.
void show_stopped(GtkWidget* widget, const std::string& status, const std::string& state) {
  if (!bar_of(widget)) return;
  DownloadBar& bar = end_progress(widget, status);
  add_button(widget, "Dismiss", G_CALLBACK(on_dismiss));
  report_state(bar, state);
}

}  // namespace

GtkWidget* show_download_bar(WebKitWebView* view, const std::string& name, Platform& desktop,
                             std::function<void()> cancel) {
  GtkWidget* widget = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
  // A small strip in the corner, not across the page.
  gtk_widget_set_halign(widget, GTK_ALIGN_START);
  auto* bar = attach_state<DownloadBar>(widget, bar_key);
  bar->desktop = &desktop;
  bar->name = name;
  bar->cancel = std::move(cancel);
  bar->title = gtk_label_new(name.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(bar->title), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(bar->title), 40);
  bar->progress = gtk_progress_bar_new();
  gtk_widget_set_size_request(bar->progress, progress_width, -1);
  gtk_widget_set_valign(bar->progress, GTK_ALIGN_CENTER);
  bar->status = gtk_label_new(download_progress_text(0, std::nullopt).c_str());
  bar->buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  for (GtkWidget* part : {bar->title, bar->progress, bar->status, bar->buttons}) {
    gtk_box_pack_start(GTK_BOX(widget), part, FALSE, FALSE, 0);
  }
  add_button(widget, "Cancel", G_CALLBACK(on_cancel));
  if (!show_page_bar(view, widget, BarEdge::Bottom)) return nullptr;
  report_state(*bar, "started");
  return widget;
}

void show_download_progress(GtkWidget* widget, std::uint64_t received, std::optional<std::uint64_t> total) {
  DownloadBar* bar = bar_of(widget);
  if (!bar) return;
  gtk_label_set_text(GTK_LABEL(bar->status), download_progress_text(received, total).c_str());
  const auto percent = download_percent(received, total);
  if (!percent) {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar->progress));
    return;
  }
  if (percent == bar->shown_percent) return;
  bar->shown_percent = percent;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar->progress), *percent / 100.0);
  report_state(*bar, std::to_string(*percent) + "%");
}

void show_download_finished(GtkWidget* widget, const std::filesystem::path& file, std::uint64_t size) {
  if (!bar_of(widget)) return;
  DownloadBar& bar = end_progress(widget, "Done, " + byte_count_text(size));
  bar.file = file;
  // The name it took, which may be a later free one than the bar showed.
  gtk_label_set_text(GTK_LABEL(bar.title), file.filename().c_str());
  require_deliberate_click(add_button(widget, "Open", G_CALLBACK(on_open)));
  add_button(widget, "Show in folder", G_CALLBACK(on_show_in_folder));
  add_button(widget, "Dismiss", G_CALLBACK(on_dismiss));
  report_state(bar, "done " + file.string());
}

void show_download_failed(GtkWidget* widget, const std::string& reason) {
  show_stopped(widget, "Failed: " + reason, "failed: " + reason);
}

void show_download_cancelled(GtkWidget* widget) { show_stopped(widget, "Cancelled", "cancelled"); }

}  // namespace questry::shell::gtk
