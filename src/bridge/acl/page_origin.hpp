#pragma once
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "shell/platform/platform_forms.hpp"

namespace questry::bridge::acl {

// Where an invoking page lives: served by the host itself (local) or anywhere else
// (remote, with its URL, which remote grants would be matched against).
class PageOrigin {
 public:
  static PageOrigin local() { return PageOrigin(std::nullopt); }
  static PageOrigin remote(std::string url) { return PageOrigin(std::move(url)); }

  bool is_local() const { return !remote_url_; }
  // The URL of a remote page; empty for a local one.
  std::string_view url() const { return remote_url_ ? std::string_view(*remote_url_) : std::string_view{}; }

  bool operator==(const PageOrigin&) const = default;

 private:
  explicit PageOrigin(std::optional<std::string> remote_url) : remote_url_(std::move(remote_url)) {}
  std::optional<std::string> remote_url_;
};

// The names of the protocols the shell serves to its web views (the app-local assets,
// the IPC channel). Registration and classification may run on different threads.
class ProtocolRegistry {
 public:
  void add(std::string name);
  bool contains(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> names_;
};

// Local when the page is on the app-local origin (or on the address of another registered
// protocol that serves pages; the ipc scheme serves none and is never registered); remote
// otherwise, including every URL that does not parse.
//
// `page_url` must be what the engine says of the calling document, never a value the page
// wrote. Over the ipc scheme it is the `Origin` header, which the engine sets from the
// requesting document's security origin (fetch cannot set it; no-cors requests and opaque
// origins such as sandboxed frames or data: documents send none or "null", and are refused
// before this). Over the message channel it is the posting document's own origin, which the
// web-process extension read for the document that installed the `ipc` object it posted
// through, not the URL its frame shows when the message is posted: a document being navigated
// away, or a function kept from an earlier document, speaks only for its own document, and a
// document that is no longer its frame's cannot post at all. Referer, option headers and
// members of a posted message are the page's word and decide nothing.
PageOrigin classify_origin(std::string_view page_url, const ProtocolRegistry& protocols, shell::OriginForm form);

}  // namespace questry::bridge::acl
