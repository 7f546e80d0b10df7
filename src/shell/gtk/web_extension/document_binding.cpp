#include "document_binding.hpp"

#include <unordered_map>

#include "page_channel.hpp"
#include "return_notice.hpp"

namespace questry::shell::gtk {
namespace {

std::string& keyed_channel_script() {
  static std::string script;
  return script;
}

WebKitScriptWorld* bridge_world() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("questry-bridge");
  return world;
}

// Bindings by id, and the current one of each frame by frame id; web-process main thread only.
std::unordered_map<std::uint64_t, std::weak_ptr<DocumentBinding>>& bindings() {
  static std::unordered_map<std::uint64_t, std::weak_ptr<DocumentBinding>> table;
  return table;
}

std::unordered_map<std::uint64_t, std::uint64_t>& current_of_frame() {
  static std::unordered_map<std::uint64_t, std::uint64_t> table;
  return table;
}

// Random, not counted: documents of several web processes meet in one host, and their ids must
// never name each other's.
std::uint64_t new_document_id() {
  std::uint64_t id = 0;
  while (id == 0 || bindings().contains(id)) id = (std::uint64_t{g_random_int()} << 32) | g_random_int();
  return id;
}

const void* window_of(WebKitFrame* frame) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The global context's address names the window; JSC's own wrappers are not kept alive.
  return webkit_frame_get_javascript_global_context(frame);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void set_keyed_channel_script(std::string script) { keyed_channel_script() = std::move(script); }

std::shared_ptr<DocumentBinding> DocumentBinding::for_new_window(WebKitWebPage* page, WebKitFrame* frame) {
  const std::uint64_t frame_id = webkit_frame_get_id(frame);
  const void* window = window_of(frame);
  if (const auto current = current_of_frame().find(frame_id); current != current_of_frame().end()) {
    if (auto binding = find(current->second); binding && binding->window_ == window) return binding;
  }
  std::shared_ptr<DocumentBinding> binding(new DocumentBinding(page, frame, window));
  bindings().emplace(binding->id_, binding);
  current_of_frame().insert_or_assign(frame_id, binding->id_);
  return binding;
}

std::shared_ptr<DocumentBinding> DocumentBinding::find(std::uint64_t id) {
  const auto found = bindings().find(id);
  return found == bindings().end() ? nullptr : found->second.lock();
}

DocumentBinding::DocumentBinding(WebKitWebPage* page, WebKitFrame* frame, const void* window)
    : id_(new_document_id()),
      page_(page),
      frame_(WEBKIT_FRAME(g_object_ref(frame))),
      frame_id_(webkit_frame_get_id(frame)),
      window_(window) {
  g_object_add_weak_pointer(G_OBJECT(page_), reinterpret_cast<gpointer*>(&page_));
}

DocumentBinding::~DocumentBinding() {
  bindings().erase(id_);
  if (const auto current = current_of_frame().find(frame_id_);
      current != current_of_frame().end() && current->second == id_) {
    current_of_frame().erase(current);
  }
  if (keyed_channel_) g_object_unref(keyed_channel_);
  if (bridge_context_) g_object_unref(bridge_context_);
  if (page_) g_object_remove_weak_pointer(G_OBJECT(page_), reinterpret_cast<gpointer*>(&page_));
  g_object_unref(frame_);
}

bool DocumentBinding::current() const {
  // The frame's window, not a table of the last window made: a page restored from the
  // back-forward cache is current again without a new window, and a removed frame has no
  // window at all.
  return page_ && window_of(frame_) == window_;
}

JSCContext* DocumentBinding::bridge_context() {
  if (!bridge_context_) {
    bridge_context_ = webkit_frame_get_js_context_for_script_world(frame_, bridge_world());
    // Every document that ever spoke to the host comes here first; only those can have left
    // something there that must hold again when the engine restores them.
    notify_returns(id_, bridge_context_);
  }
  return bridge_context_;
}

const std::string& DocumentBinding::origin() {
  if (!origin_) {
    JSCValue* value = jsc_context_evaluate(bridge_context(), "origin", -1);
    gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    origin_ = text ? text : "null";
    g_free(text);
    g_object_unref(value);
  }
  return *origin_;
}

bool DocumentBinding::has_transient_activation() {
  // Asked in the bridge's world, where page scripts cannot redefine what it answers.
  JSCValue* active = jsc_context_evaluate(bridge_context(), "navigator.userActivation.isActive", -1);
  const bool activated = jsc_value_is_boolean(active) && jsc_value_to_boolean(active);
  g_object_unref(active);
  jsc_context_clear_exception(bridge_context());
  return activated;
}

JSCContext* DocumentBinding::page_context() const { return webkit_frame_get_js_context(frame_); }

JSCValue* DocumentBinding::keyed_channel() {
  if (!keyed_channel_) {
    JSCContext* context = bridge_context();
    const std::string& script = keyed_channel_script();
    JSCValue* make = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
    if (jsc_value_is_function(make)) {
      JSCValue* answered = answer_function(context);
      const std::string id = std::to_string(id_);
      JSCValue* channel =
          jsc_value_function_call(make, G_TYPE_STRING, id.c_str(), JSC_TYPE_VALUE, answered, G_TYPE_NONE);
      if (jsc_value_is_object(channel)) keyed_channel_ = JSC_VALUE(g_object_ref(channel));
      g_object_unref(channel);
      g_object_unref(answered);
    }
    g_object_unref(make);
  }
  return keyed_channel_;
}

const std::string* DocumentBinding::key_suffix() {
  if (!key_suffix_) {
    JSCValue* channel = keyed_channel();
    if (!channel) return nullptr;
    // The channel keys a message by replacing its last character, so keying "}" leaves the suffix.
    JSCValue* keyed = jsc_value_object_invoke_method(channel, "keyed", G_TYPE_STRING, "}", G_TYPE_NONE);
    gchar* text = jsc_value_is_string(keyed) ? jsc_value_to_string(keyed) : nullptr;
    g_object_unref(keyed);
    if (!text) return nullptr;
    key_suffix_ = text;
    g_free(text);
  }
  return &*key_suffix_;
}

}  // namespace questry::shell::gtk
