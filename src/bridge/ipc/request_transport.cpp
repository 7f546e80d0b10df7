#include "bridge/ipc/request_transport.hpp"

#include "assets/text_decoding.hpp"
#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/json_text.hpp"
#include "bridge/ipc/media_type.hpp"
#include "bridge/ipc/text_template.hpp"
#include "bridge/ipc/u32_decimal.hpp"
#include "config/url.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view method_not_allowed = "only POST and OPTIONS are allowed";
constexpr std::string_view webview_gone = "failed to acquire webview reference";
constexpr std::string_view unknown_content_type = "unknown content type";
constexpr std::string_view content_type_not_implemented = "content type {} is not implemented";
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

// Every answer, errors included, must be readable by a page of any origin.
shell::ProtocolResponse respond(std::uint16_t status, shell::HeaderList headers, std::string body) {
  headers.emplace_back("Access-Control-Allow-Origin", "*");
  headers.emplace_back("Access-Control-Expose-Headers", "Bridge-Response");
  return {status, std::move(headers), std::move(body)};
}

shell::ProtocolResponse plain_text(std::uint16_t status, std::string_view text) {
  return respond(status, {{"Content-Type", "text/plain"}}, std::string(text));
}

// The path of the ipc URL, without its leading "/", is the percent-encoded command name.
std::string command_name(std::string_view url) {
  const auto parsed = config::Url::parse(url);
  if (!parsed) return {};
  std::string_view path = parsed->path;
  if (path.starts_with('/')) path.remove_prefix(1);
  return assets::repair_utf8(assets::percent_decode(path));
}

// A missing or non-text value is read as bytes.
Result<std::string> content_type(const shell::HeaderList& headers) {
  const auto value = find_header(headers, "Content-Type");
  if (!value || !is_visible_ascii(*value)) return std::string(octet_stream);
  auto essence = media_type_essence(*value);
  if (!essence) return fail(std::string(unknown_content_type));
  if (*essence == octet_stream || *essence == json_type) return std::move(*essence);
  return fail(fill(content_type_not_implemented, {*value}));
}

Result<std::string> text_header(const shell::HeaderList& headers, const HeaderTexts& texts) {
  const auto value = find_header(headers, texts.name);
  if (!value) return fail(std::string(texts.missing));
  if (!is_visible_ascii(*value)) return fail(std::string(texts.not_text));
  return std::string(*value);
}

Result<std::string> origin(const shell::HeaderList& headers) {
  auto value = text_header(headers, origin_header);
  if (value && !config::Url::parse(*value)) return fail(std::string(origin_header.malformed));
  return value;
}

Result<std::uint32_t> callback_id(const shell::HeaderList& headers, const HeaderTexts& texts) {
  const auto value = text_header(headers, texts);
  if (!value) return std::unexpected(value.error());
  const auto id = parse_u32_decimal(*value);
  if (!id) return fail(std::string(texts.malformed));
  return *id;
}

Result<InvokeBody> body(std::string_view type, const std::string& bytes) {
  if (type == octet_stream) return RawBody{bytes};
  if (bytes.empty()) return Json::object();
  return parse_json(bytes);
}

// Reads the call in the order that decides which failure a page sees first.
Result<InvokeRequest> read_request(const shell::ProtocolRequest& request) {
  InvokeRequest invoke;
  invoke.cmd = command_name(request.url);
  const auto type = content_type(request.headers);
  if (!type) return std::unexpected(type.error());
  auto key = text_header(request.headers, invoke_key_header);
  if (!key) return std::unexpected(key.error());
  invoke.invoke_key = std::move(*key);
  auto url = origin(request.headers);
  if (!url) return std::unexpected(url.error());
  invoke.url = std::move(*url);
  const auto callback = callback_id(request.headers, callback_header);
  if (!callback) return std::unexpected(callback.error());
  invoke.callback = *callback;
  const auto error = callback_id(request.headers, error_header);
  if (!error) return std::unexpected(error.error());
  invoke.error = *error;
  auto parsed_body = body(*type, request.body);
  if (!parsed_body) return std::unexpected(parsed_body.error());
  invoke.body = std::move(*parsed_body);
  invoke.headers = request.headers;
  return invoke;
}

}  // namespace

std::variant<shell::ProtocolResponse, InvokeRequest> parse_ipc_request(const shell::ProtocolRequest& request,
                                                                       bool webview_alive) {
  if (request.method == "OPTIONS") return respond(200, {{"Access-Control-Allow-Headers", "*"}}, {});
  if (request.method != "POST") return plain_text(405, method_not_allowed);
  if (!webview_alive) return plain_text(500, webview_gone);
  auto invoke = read_request(request);
  if (!invoke) return plain_text(500, invoke.error().message);
  return std::move(*invoke);
}

shell::ProtocolResponse ipc_answer(const InvokeResponse& response) {
  const bool raw = response.kind == InvokeResponse::Kind::OkRaw;
  const bool ok = response.kind != InvokeResponse::Kind::Error;
  return respond(200,
                 {{"Content-Type", std::string(raw ? octet_stream : json_type)},
                  {"Bridge-Response", ok ? "ok" : "error"}},
                 response.payload);
}

}  // namespace questry::bridge
