#include "shell/gtk/gtk_refusal_notice.hpp"

#include "shell/gtk/gtk_object_state.hpp"
#include "shell/gtk/gtk_page_bars.hpp"
#include "shell/gtk/gtk_question_bar.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* told_key = "questry-refusals-told";

struct Told {
  bool print = false;
  bool download = false;
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer told) {
  // A new document has told the user nothing yet.
  if (load_event == WEBKIT_LOAD_COMMITTED) *static_cast<Told*>(told) = Told{};
}

Told& told_of(WebKitWebView* view) {
  if (Told* told = state_of<Told>(view, told_key)) return *told;
  Told* told = attach_state<Told>(view, told_key);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), told);
  return *told;
}

}  // namespace

void tell_refused(WebKitWebView* view, Refused what) {
  Told& told = told_of(view);
  bool& already = what == Refused::Print ? told.print : told.download;
  if (already) return;
  already = true;
  const char* notice = what == Refused::Print
                           ? "This page tried to print. Nothing was printed: printing starts only from your own "
                             "click or key on the page."
                           : "This page tried to download a file. Nothing was saved: downloads start only from "
                             "your own click or key on the page.";
  show_page_bar(view, notice_bar(notice, "Dismiss"), BarEdge::Top);
}

}  // namespace questry::shell::gtk
