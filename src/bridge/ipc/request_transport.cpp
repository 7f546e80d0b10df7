#include "bridge/ipc/request_transport.hpp"

#include <charconv>
#include <initializer_list>

#include "assets/text_decoding.hpp"
#include "base/url.hpp"
#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/json_text.hpp"
#include "bridge/ipc/media_type.hpp"
#include "bridge/ipc/text_template.hpp"
#include "bridge/ipc/u32_decimal.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view method_not_allowed = "only POST and OPTIONS are allowed";
constexpr std::string_view webview_gone = "failed to acquire webview reference";
constexpr std::string_view unknown_content_type = "unknown content type";
constexpr std::string_view content_type_not_implemented = "content type {} is not implemented";
constexpr std::string_view body_too_large = "request body exceeds the 64 MiB limit";
static_assert(ipc_body_limit == std::size_t{64} << 20, "the refusal names the limit");
constexpr std::string_view octet_stream = "application/octet-stream";
constexpr std::string_view json_type = "application/json";

// The texts for one header: missing, not text, and (when the value is parsed) malformed.
struct HeaderTexts {
  std::string_view name;
  std::string_view missing;
  std::string_view not_text;
  std::string_view malformed;
};

constexpr HeaderTexts invoke_key_header{"Bridge-Invoke-Key", "missing Bridge-Invoke-Key header",
                                        "Bridge invoke key header value must be a string", {}};
constexpr HeaderTexts origin_header{"Origin", "missing Origin header", "Origin header value must be a string",
                                    "Origin header is not a valid URL"};
constexpr HeaderTexts callback_header{"Bridge-Callback", "missing Bridge-Callback header",
                                      "Bridge callback header value must be a string",
                                      "Bridge callback header value must be a numeric string"};
constexpr HeaderTexts error_header{"Bridge-Error", "missing Bridge-Error header",
                                   "Bridge error header value must be a string",
                                   "Bridge error header value must be a numeric string"};

constexpr std::string_view document_header = "Bridge-Document";
constexpr std::string_view document_malformed = "Bridge document header value must be a numeric string";

using HeaderView = std::pair<std::string_view, std::string_view>;

// Every answer, errors included, must be readable by a page of any origin.
shell::ProtocolResponse respond(std::uint16_t status, std::initializer_list<HeaderView> own_headers, std::string body) {
  shell::HeaderList headers;
  headers.reserve(own_headers.size() + 2);
  for (const auto& [name, value] : own_headers) headers.emplace_back(name, value);
  headers.emplace_back("Access-Control-Allow-Origin", "*");
  headers.emplace_back("Access-Control-Expose-Headers", "Bridge-Response");
  return {status, std::move(headers), std::move(body)};
}

shell::ProtocolResponse plain_text(std::uint16_t status, std::string_view text) {
  return respond(status, {{"Content-Type", "text/plain"}}, std::string(text));
}

// The path of the ipc URL, without its leading "/", is the percent-encoded command name. The
// URL is parsed whole, so query and fragment never leak into the name.
std::string command_name(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed) return {};
  std::string_view path = parsed->path;
  if (path.starts_with('/')) path.remove_prefix(1);
  return assets::repair_utf8(assets::percent_decode(path));
}

// A missing or non-text value is read as bytes. A value that is no media type fails the
// header (the outer failure); a type this transport cannot read fails the body (the inner
// one), which is refused only after the key check.
Result<Result<IpcBodyType>> content_type(const shell::HeaderList& headers) {
  const auto value = find_header(headers, "Content-Type");
  if (!value || !is_visible_ascii(*value)) return IpcBodyType::bytes;
  // Allocates the lower-cased essence: media types compare without regard to case.
  const auto essence = media_type_essence(*value);
  if (!essence) return fail(std::string(unknown_content_type));
  if (*essence == octet_stream) return IpcBodyType::bytes;
  if (*essence == json_type) return IpcBodyType::json;
  return Result<IpcBodyType>(fail(fill(content_type_not_implemented, {*value})));
}

// A view into `headers`: copied only where the invoke keeps it.
Result<std::string_view> text_header(const shell::HeaderList& headers, const HeaderTexts& texts) {
  const auto value = find_header(headers, texts.name);
  if (!value) return fail(std::string(texts.missing));
  if (!is_visible_ascii(*value)) return fail(std::string(texts.not_text));
  return *value;
}

// The engine's own statement of who is asking (pages cannot set the header); it alone
// decides local or remote. "null" is not a URL, so opaque origins are refused here.
Result<std::string_view> origin(const shell::HeaderList& headers) {
  auto value = text_header(headers, origin_header);
  if (value && !Url::parse(*value)) return fail(std::string(origin_header.malformed));
  return value;
}

Result<std::uint32_t> callback_id(const shell::HeaderList& headers, const HeaderTexts& texts) {
  const auto value = text_header(headers, texts);
  if (!value) return std::unexpected(value.error());
  const auto id = parse_u32_decimal(*value);
  if (!id) return fail(std::string(texts.malformed));
  return *id;
}

// Which document of the web view asks. The web view host's keyed channel sets it along with the
// key, so it is never the page's word; a call without it speaks for the top-level document.
Result<std::uint64_t> document_id(const shell::HeaderList& headers) {
  const auto value = find_header(headers, document_header);
  if (!value) return 0;
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), id);
  if (value->empty() || error != std::errc{} || end != value->data() + value->size()) {
    return fail(std::string(document_malformed));
  }
  return id;
}

// Reads the headers in the order that decides which failure a page sees first; they move
// into the call once everything has been read.
Result<IpcCall> read_call(shell::ProtocolRequest& request) {
  std::string cmd = command_name(request.url);
  auto type = content_type(request.headers);
  if (!type) return std::unexpected(type.error());
  const auto key = text_header(request.headers, invoke_key_header);
  if (!key) return std::unexpected(key.error());
  const auto url = origin(request.headers);
  if (!url) return std::unexpected(url.error());
  const auto callback = callback_id(request.headers, callback_header);
  if (!callback) return std::unexpected(callback.error());
  const auto error = callback_id(request.headers, error_header);
  if (!error) return std::unexpected(error.error());
  const auto document = document_id(request.headers);
  if (!document) return std::unexpected(document.error());
  // The views point into the headers: copied out before the headers move.
  std::string origin_url(*url);
  std::string invoke_key(*key);
  return IpcCall{InvokeRequest{.cmd = std::move(cmd),
                               .callback = *callback,
                               .error = *error,
                               .url = std::move(origin_url),
                               .document = *document,
                               .body = Json(),  // read later, once the key has been checked
                               .headers = std::move(request.headers),
                               .invoke_key = std::move(invoke_key)},
                 std::move(*type)};
}

}  // namespace

std::variant<shell::ProtocolResponse, IpcCall> read_ipc_call(shell::ProtocolRequest request, bool webview_alive) {
  if (request.method == "OPTIONS") return respond(200, {{"Access-Control-Allow-Headers", "*"}}, {});
  if (request.method != "POST") return plain_text(405, method_not_allowed);
  if (!webview_alive) return plain_text(500, webview_gone);
  auto call = read_call(request);
  if (!call) return plain_text(500, call.error().message);
  return std::move(*call);
}

Result<InvokeBody> read_ipc_body(IpcBodyType type, std::string bytes) {
  if (type == IpcBodyType::bytes) return RawBody{std::move(bytes)};
  if (bytes.empty()) return Json::object();
  // Allocates the parsed arguments, which the invoke keeps, and the JSON reader's working stacks.
  return parse_json(bytes);
}

shell::ProtocolResponse ipc_refusal(std::string_view text) { return plain_text(500, text); }

shell::ProtocolResponse ipc_body_too_large() { return plain_text(413, body_too_large); }

shell::ProtocolResponse ipc_answer(InvokeResponse response) {
  const bool raw = response.kind == InvokeResponse::Kind::OkRaw;
  const bool ok = response.kind != InvokeResponse::Kind::Error;
  return respond(200, {{"Content-Type", raw ? octet_stream : json_type}, {"Bridge-Response", ok ? "ok" : "error"}},
                 std::move(response.payload));
}

}  // namespace questry::bridge
