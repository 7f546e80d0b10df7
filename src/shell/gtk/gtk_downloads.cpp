#include "shell/gtk/gtk_downloads.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "shell/download_name.hpp"
#include "shell/gtk/gtk_download_bar.hpp"
#include "shell/gtk/gtk_download_files.hpp"
#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_refusal_notice.hpp"
#include "shell/gtk/gtk_save_as_menu.hpp"
#include "shell/gtk/gtk_save_dialog.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"
#include "os/environment.hpp"
#include "os/known_folders.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* download_key = "questry-download";

struct DownloadState {
  Platform* desktop = nullptr;
  bool ask_where = false;
  DownloadTarget target;
  std::optional<PartialFile> partial;
  GtkWidget* bar = nullptr;  // weak: cleared when the bar goes
  bool cancelled = false;
  bool finished = false;
  std::optional<std::string> failure;
};

// Downloads that have started and not finished, each held until it finishes.
std::vector<WebKitDownload*>& running_downloads() {
  static std::vector<WebKitDownload*> running;
  return running;
}

DownloadState* state_of_download(WebKitDownload* download) { return state_of<DownloadState>(download, download_key); }

// The user's download folder as the desktop names it, or the home folder when there is none.
std::filesystem::path download_folder() {
  std::error_code error;
  if (auto downloads = os::base_folder(os::BaseFolder::Downloads, os::environment_variable);
      downloads && std::filesystem::is_directory(*downloads, error)) {
    return *downloads;
  }
  return os::base_folder(os::BaseFolder::Home, os::environment_variable).value_or(std::filesystem::path());
}

std::optional<std::uint64_t> expected_size(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  return length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt;
}

void watch_bar(DownloadState& state, GtkWidget* bar) {
  state.bar = bar;
  if (bar) g_object_add_weak_pointer(G_OBJECT(bar), reinterpret_cast<gpointer*>(&state.bar));
}

// Once only: the name may be another download's partial file soon after.
void discard_partial(DownloadState& state) {
  if (state.partial) discard_partial_file(*state.partial);
  state.partial.reset();
}

// Stops the download, before or after it started writing: because the user cancelled it, or
// for `failure`.
void stop_download(WebKitDownload* download, std::optional<std::string> failure) {
  DownloadState& state = *state_of_download(download);
  if (!state.failure && !state.cancelled) {
    state.failure = std::move(failure);
    state.cancelled = !state.failure;
  }
  webkit_download_cancel(download);
  discard_partial(state);
}

// Writing starts: into a partial file of its own, which nothing else has.
void start_writing(WebKitDownload* download, DownloadTarget target) {
  DownloadState& state = *state_of_download(download);
  state.target = std::move(target);
  watch_bar(state, show_download_bar(webkit_download_get_web_view(download), state.target.name, *state.desktop,
                                     [download] { cancel_download(download); }));
  auto partial = reserve_partial_file(state.target);
  if (!partial) {
    stop_download(download, partial.error().message);
    return;
  }
  state.partial = *partial;
  gchar* uri = g_filename_to_uri(partial->path.c_str(), nullptr, nullptr);
  // The partial file is this download's own: the engine may write over it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const gchar* mime_type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  const std::string name = download_file_name(uri ? uri : "", suggested ? suggested : "", mime_type ? mime_type : "");
  if (!state_of_download(download)->ask_where) {
    start_writing(download, {download_folder(), name, false});
    return TRUE;
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* toplevel = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  if (!toplevel || !GTK_IS_WINDOW(toplevel)) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // Held until answered: the dialog may outlive every other holder.
  g_object_ref(download);
  ask_where_to_save(GTK_WINDOW(toplevel), download_folder(), name, [download](auto chosen) {
    if (state_of_download(download)->finished) {
      // Failed while the dialog was open: nothing to write.
    } else if (!chosen) {
      webkit_download_cancel(download);
    } else {
      std::error_code error;
      // The dialog asked before it accepted the name of a file that exists.
      const bool replace = std::filesystem::exists(*chosen, error);
      start_writing(download, {chosen->parent_path(), chosen->filename().string(), replace});
    }
    g_object_unref(download);
  });
  return TRUE;
}

void on_received_data(WebKitDownload* download, guint64, gpointer) {
  if (GtkWidget* bar = state_of_download(download)->bar) {
    show_download_progress(bar, webkit_download_get_received_data_length(download), expected_size(download));
  }
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadState& state = *state_of_download(download);
  if (!state.failure && !state.cancelled) {
    state.cancelled = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    if (!state.cancelled) state.failure = error->message;
  }
  discard_partial(state);
}

void on_finished(WebKitDownload* download, gpointer) {
  DownloadState& state = *state_of_download(download);
  if (!state.failure && !state.cancelled && state.partial) {
    if (const auto placed = move_into_place(*state.partial, state.target)) {
      if (state.bar) show_download_finished(state.bar, *placed, webkit_download_get_received_data_length(download));
    } else {
      state.failure = placed.error().message;
      discard_partial(state);
    }
  }
  if (state.bar && state.cancelled) show_download_cancelled(state.bar);
  if (state.bar && state.failure) show_download_failed(state.bar, *state.failure);
  if (state.bar) g_object_remove_weak_pointer(G_OBJECT(state.bar), reinterpret_cast<gpointer*>(&state.bar));
  state.bar = nullptr;
  state.partial.reset();
  state.finished = true;
  auto& running = running_downloads();
  running.erase(std::remove(running.begin(), running.end(), download), running.end());
  g_object_unref(download);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer desktop) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const bool save_as = view && take_save_as_request(view, uri);
  if (!save_as && (!view || !take_user_gesture_for_navigation(view, uri))) {
    // Cancelled before it has a destination, so nothing is written or replaced.
    std::fprintf(stderr, "download refused, the user did not start it: %s\n", uri ? uri : "");
    webkit_download_cancel(download);
    if (view) tell_refused(view, Refused::Download);
    return;
  }
  auto* state = attach_state<DownloadState>(download, download_key);
  state->desktop = static_cast<Platform*>(desktop);
  state->ask_where = save_as;
  g_object_ref(download);
  running_downloads().push_back(download);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void guard_downloads(WebKitWebContext* context, Platform& desktop) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &desktop);
}

std::vector<WebKitDownload*> downloads_writing_in(GtkWindow* window) {
  std::vector<WebKitDownload*> writing;
  for (WebKitDownload* download : running_downloads()) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    const DownloadState* state = state_of_download(download);
    if (view && state->partial && !state->failure && !state->cancelled && gtk_widget_get_toplevel(GTK_WIDGET(view)) == GTK_WIDGET(window)) {
      writing.push_back(download);
    }
  }
  return writing;
}

void cancel_download(WebKitDownload* download) { stop_download(download, std::nullopt); }

}  // namespace questry::shell::gtk
