#pragma once
// One call of a host command by a page: the request both transports build, the answer the
// dispatcher produces, and what a command handler sees.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "bridge/acl/capability_set.hpp"
#include "bridge/channel/channel.hpp"
#include "bridge/channel/channel_id.hpp"
#include "bridge/channel/page_link.hpp"
#include "bridge/ipc/integer_value.hpp"
#include "bridge/pending_answer.hpp"
#include "shell/platform/custom_protocol.hpp"

namespace questry::bridge {

using Json = nlohmann::json;

// JSON text of `value`; invalid UTF-8 in its strings becomes U+FFFD instead of failing, so
// that every answer can be written.
inline std::string to_json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A body sent as bytes (request transport, content type application/octet-stream).
struct RawBody {
  std::string bytes;
  bool operator==(const RawBody&) const = default;
};

using InvokeBody = std::variant<Json, RawBody>;

struct InvokeRequest {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  // Where the call comes from: the Origin header, or the posting document's origin, as the
  // engine reported them.
  std::string url;
  // The calling document's id within its web view, as the engine named it; 0 when it named
  // none (the top-level document).
  std::uint64_t document = 0;
  InvokeBody body = Json::object();
  shell::HeaderList headers;
  std::string invoke_key;
};

struct InvokeResponse {
  enum class Kind { OkJson, OkRaw, Error };
  Kind kind = Kind::OkJson;
  // JSON text for OkJson and Error, bytes for OkRaw.
  std::string payload;

  static InvokeResponse ok(const Json& value) { return {Kind::OkJson, to_json_text(value)}; }
  static InvokeResponse ok_raw(std::string bytes) { return {Kind::OkRaw, std::move(bytes)}; }
  // Host-made rejections carry their text as a JSON string.
  static InvokeResponse error(std::string_view message) { return {Kind::Error, to_json_text(Json(message))}; }
  static InvokeResponse error_value(const Json& value) { return {Kind::Error, to_json_text(value)}; }
  bool operator==(const InvokeResponse&) const = default;
};

// Receives the one answer of a request; may run on any thread. A request whose responder is
// dropped without a call is never answered.
using Responder = std::function<void(InvokeResponse response)>;

// What the access check let through with a call: the grants that matched (none when the call
// was not checked) and the set they came from, for commands that read scope values.
struct InvokeAccess {
  const acl::CapabilitySet* capabilities = nullptr;
  std::optional<std::vector<acl::CommandGrant>> grants;
};

// One call as its command handler sees it. Move-only, answered exactly once, from any thread:
// a command may move it to a worker and answer from there.
class Invoke {
 public:
  Invoke(InvokeRequest request, std::string window_label, std::string webview_label, PageLink page,
         Responder responder, InvokeAccess access = {});
  Invoke(Invoke&&) = default;
  Invoke& operator=(Invoke&&) = default;
  Invoke(const Invoke&) = delete;
  Invoke& operator=(const Invoke&) = delete;

  // For "plugin:window|start_dragging": "window" and "start_dragging". An application
  // command has no plugin, and its command is the whole name.
  const std::string& plugin() const { return plugin_; }
  const std::string& command() const { return command_; }
  const InvokeBody& body() const { return request_.body; }
  const shell::HeaderList& headers() const { return request_.headers; }
  // The first header called `name`, compared without regard to case.
  std::optional<std::string_view> header(std::string_view name) const;
  const std::string& window_label() const { return window_label_; }
  const std::string& webview_label() const { return webview_label_; }
  const InvokeAccess& access() const { return access_; }
  // The calling document (see PageLink).
  const PageDocument& page_document() const { return page_.document; }

  // The argument `key` of a JSON body. A std::optional<...> argument is empty when the key is
  // missing or null; every failure carries the text the page gets.
  template <class T>
  Result<T> arg(std::string_view key) const;
  // A "__CHANNEL__:<id>" argument as a channel to the calling page.
  Result<Channel> channel_arg(std::string_view key) const;
  // A channel to the calling page, for ids read from inside a larger argument.
  Channel channel(ChannelId id) const;
  // The application's queue of parked channel bodies.
  ChannelQueue& channel_queue() const { return page_.queue; }

  // Each call answers the invoke; a second answer is a programming error.
  void answer(InvokeResponse response);
  void resolve(const Json& value) { answer(InvokeResponse::ok(value)); }
  void resolve_raw(std::string bytes) { answer(InvokeResponse::ok_raw(std::move(bytes))); }
  void reject(std::string_view message) { answer(InvokeResponse::error(message)); }
  void reject_value(const Json& value) { answer(InvokeResponse::error_value(value)); }

 private:
  template <class T>
  struct Optional : std::false_type {};
  template <class T>
  struct Optional<std::optional<T>> : std::true_type {};

  // The value of `key`; null for a missing optional argument.
  Result<const Json*> find_arg(std::string_view key, bool optional) const;
  Error invalid_args(std::string_view key, std::string_view message) const;
  template <class T>
  Result<T> read(std::string_view key, const Json& value) const;

  InvokeRequest request_;
  std::string plugin_;
  std::string command_;
  std::string window_label_;
  std::string webview_label_;
  PageLink page_;
  Responder responder_;
  InvokeAccess access_;
  PendingAnswer pending_;
};

template <class T>
Result<T> Invoke::arg(std::string_view key) const {
  constexpr bool optional = Optional<T>::value;
  const auto found = find_arg(key, optional);
  if (!found) return std::unexpected(found.error());
  if constexpr (optional) {
    if (*found == nullptr || (*found)->is_null()) return T{};
    // Unwrapped by hand: an expected<bool> would convert to optional<bool> through its
    // explicit operator bool instead of its value.
    auto value = read<typename T::value_type>(key, **found);
    if (!value) return std::unexpected(value.error());
    return T{std::move(*value)};
  } else {
    return read<T>(key, **found);
  }
}

// The JSON reader reports a value of the wrong shape by throwing; argument decoding turns
// that into the page's text. Integers are read strictly: the reader would convert loosely.
template <class T>
Result<T> Invoke::read(std::string_view key, const Json& value) const {
  try {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) return read_integer<T>(value);
    else return value.get<T>();
  } catch (const Json::exception& error) {
    return std::unexpected(invalid_args(key, error.what()));
  } catch (const std::invalid_argument& error) {
    return std::unexpected(invalid_args(key, error.what()));
  }
}

}  // namespace questry::bridge
