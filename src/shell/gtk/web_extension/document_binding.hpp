#pragma once
// One document of one frame as the web process knows it: a random id the host names it by,
// its own origin, and the keyed channel of its window. Page scripts get functions bound to a
// document, never to its frame, so a function kept from an earlier document, or one called
// while its frame already shows the next document, speaks only for its own document.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace questry::shell::gtk {

// What every document's keyed channel is made of; set once, when the extension starts.
void set_keyed_channel_script(std::string script);

class DocumentBinding {
 public:
  // The document of the window the frame has just created. The same window asked for again
  // (its scripts run once more in a realm that already exists) keeps its binding.
  static std::shared_ptr<DocumentBinding> for_new_window(WebKitWebPage* page, WebKitFrame* frame);
  // The binding with that id, while any page function still holds it.
  static std::shared_ptr<DocumentBinding> find(std::uint64_t id);

  DocumentBinding(const DocumentBinding&) = delete;
  DocumentBinding& operator=(const DocumentBinding&) = delete;
  ~DocumentBinding();

  std::uint64_t id() const { return id_; }
  WebKitWebPage* page() const { return page_; }
  // Whether its frame is still in the page and shows this document, in a page that still
  // exists. Asked before anything else of the frame, on every call.
  bool current() const;
  // The document's origin as its own window reports it in the bridge's world, where page
  // scripts cannot change what it says; "null" for an opaque origin. Only while current.
  const std::string& origin();
  // Whether the user has just activated this document, as the engine judges it (a press on it,
  // or on a document inside it of its own site). Only while current.
  bool has_transient_activation();
  // The document's window in the page's world (a new reference). Only while current.
  JSCContext* page_context() const;
  // The bridge world's channel object of this document, made on first use; null when the host
  // gave no channel script. Only while current.
  JSCValue* keyed_channel();
  // What the keyed channel appends to a message in place of its closing brace: the key as the
  // message's last member. Read once, so posting a message never enters the bridge world; null
  // when there is no channel. Only while current.
  const std::string* key_suffix();

 private:
  DocumentBinding(WebKitWebPage* page, WebKitFrame* frame, const void* window);
  JSCContext* bridge_context();

  std::uint64_t id_;
  WebKitWebPage* page_;  // weak: cleared when the page goes
  WebKitFrame* frame_;   // owned reference
  std::uint64_t frame_id_;
  // Identity of the page-world window this document runs in; never dereferenced.
  const void* window_;
  std::optional<std::string> origin_;
  JSCContext* bridge_context_ = nullptr;
  JSCValue* keyed_channel_ = nullptr;
  std::optional<std::string> key_suffix_;
};

}  // namespace questry::shell::gtk
