#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <vector>

#include "shell/gtk/gtk_web_contexts.hpp"
#include "shell/gtk/gtk_window.hpp"
#include "shell/platform/platform.hpp"
#include "shell/script_queue.hpp"

namespace questry::shell::gtk {

// A WebKit web view filling its window's client area below the menu bar, if any.
class GtkNativeWebview final : public NativeWebview {
 public:
  GtkNativeWebview(GtkNativeWindow& window, const WebviewAttributes& attributes, const EngineSetup& engine,
                   GtkWebContexts& contexts, WebviewEventHandler on_event, NavigationDecider decide_navigation);
  ~GtkNativeWebview() override;

  void close() override;
  void ask_to_close(std::function<void()> let_go) override;
  void evaluate_script(std::uint64_t document, const std::string& script) override;
  void evaluate_script_ahead(std::uint64_t document, const std::string& script) override;
  PhysicalPosition position() const override;
  PhysicalSize size() const override;

  // The host object behind an engine web view, or null.
  static GtkNativeWebview* of(WebKitWebView* view);
  // Answers a request for one of this web view's host-served schemes.
  void serve(WebKitURISchemeRequest* request) const;

 private:
  void hand_to_engine(const ScriptBatch& batch);
  static void on_evaluated(GObject* view, GAsyncResult* result, gpointer);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static void on_page_close(WebKitWebView*, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_enter_fullscreen(WebKitWebView*, gpointer self);
  static gboolean on_leave_fullscreen(WebKitWebView*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  void connect_file_drops();
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_drag_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint info,
                           guint time, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static gboolean finish_drag_leave(gpointer self);

  PhysicalPosition physical(gint x, gint y) const;
  void emit(const WebviewEvent& event) const;

  WebKitWebView* webview_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  WebviewEventHandler on_event_;
  NavigationDecider decide_navigation_;
  std::map<std::string, ProtocolHandler> protocols_;
  // At most four batches of 128 scripts in the engine, each run there as one script: few
  // enough that a script sent ahead waits for a few milliseconds at most, enough that the web
  // process always has the next batch at hand.
  ScriptQueue scripts_{4, 128};

  // GTK reports a drag as motions, data, a leave and a drop, with the leave coming just
  // before the drop; the leave is held back until it is clear no drop follows.
  bool dragging_ = false;
  bool data_requested_ = false;
  std::vector<std::string> drag_paths_;
  PhysicalPosition drag_position_{};
  guint pending_leave_ = 0;
};

}  // namespace questry::shell::gtk
