/*
 * Turns a JSON object into window settings. A constant table ties the accepted spellings of each
 * key to a small function that stores the value in one member, and the member's type selects the
 * read_into overload that checks and converts it. Readers report bad input by throwing; the two
 * public functions at the end catch that and return a failed Result, so a caller gets complete
 * settings or one message. Keys absent from the input leave the member at its default.
 */
#include "config/window_settings.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace questry::config {

// Has no failure case: http and https URLs become External, URLs with another scheme
// CustomProtocol, and text that Url::parse rejects is kept unchanged as an AppPath.
StartUrl StartUrl::parse(std::string_view text) {
  if (auto url = Url::parse(text)) {
    if (url->scheme == "http" || url->scheme == "https") return {External{*std::move(url)}};
    return {CustomProtocol{*std::move(url)}};
  }
  return {AppPath{std::string(text)}};
}

namespace {

using nlohmann::json;

// A well-formed JSON value that this program does not accept (unknown enum text, bad colour text...).
struct InvalidValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Adds the quotes only; quotes already inside the text are not escaped, as the result is meant for
// messages.
std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reported the way the JSON reader reports its own type mismatches, so callers see one format.
[[noreturn]] void type_mismatch(const json& value, std::string_view expected) {
  // 302 is the JSON library's own id for type errors. Passing &value lets the library add the
  // value's location to the message when its diagnostics are switched on.
  throw json::type_error::create(302, "type must be " + std::string(expected) + ", but is " + value.type_name(), &value);
}

// The reader's own arithmetic conversion truncates silently (and takes booleans for
// narrow types), so narrow unsigned values are range-checked here.
template <std::unsigned_integral T>
T read_unsigned(const json& value) {
  // An integer may be held as signed even when it is not negative, so both forms are accepted. For
  // an 8-bit target 255 passes, while 256, -1 and 1.5 all reach the out_of_range throw at the end.
  // Values that are not numbers, such as true or "5", leave through the type error in the else
  // branch.
  if (value.is_number_integer() && (value.is_number_unsigned() || value.get<std::int64_t>() >= 0)) {
    if (const auto number = value.get<std::uint64_t>(); number <= std::numeric_limits<T>::max()) {
      return static_cast<T>(number);
    }
  } else if (!value.is_number()) {
    (void)value.get<std::uint64_t>();  // throws the reader's type error
  }
  throw json::out_of_range::create(
      406, "number " + value.dump() + " is not an unsigned " + std::to_string(std::numeric_limits<T>::digits) + "-bit integer",
      &value);
}

// Readers: one per value type; `key` is the key as written, for messages.

void read_into(const json& value, bool& out, std::string_view) { out = value.get<bool>(); }
// Whole numbers are accepted too: 800 is read as 800.0.
void read_into(const json& value, double& out, std::string_view) { out = value.get<double>(); }
void read_into(const json& value, std::string& out, std::string_view) { out = value.get<std::string>(); }

// Only a value that is not a string can fail here, since StartUrl::parse takes any text.
void read_into(const json& value, StartUrl& out, std::string_view) {
  out = StartUrl::parse(value.get<std::string>());
}

// Unlike the StartUrl reader, this one insists on a URL that parses. The key is put before the
// parser's message, because that message alone would not tell which setting was wrong.
void read_into(const json& value, Url& out, std::string_view key) {
  auto url = Url::parse(value.get<std::string>());
  if (!url) throw InvalidValue(std::string(key) + ": " + url.error().message);
  out = *std::move(url);
}

// Letter case is ignored, and any text other than "dark" selects Light: "DARK" gives Dark, "sepia"
// gives Light. No unknown-value error is raised, in contrast to the enums read through read_name.
// The lambda takes unsigned char because std::tolower is undefined for negative values.
void read_into(const json& value, Theme& out, std::string_view) {
  std::string text = value.get<std::string>();
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  out = text == "dark" ? Theme::Dark : Theme::Light;
}

// Looks an enum text up in a table of names. The match is exact, including letter case, and the
// first hit wins. On a miss the whole table is listed in the error, so a name added to a table
// shows up in the message by itself.
template <typename E, std::size_t N>
E read_name(const json& value, std::string_view key, const std::pair<std::string_view, E> (&names)[N]) {
  const std::string text = value.get<std::string>();
  for (const auto& [name, member] : names) {
    if (name == text) return member;
  }
  std::string accepted;
  for (const auto& [name, member] : names) accepted += (accepted.empty() ? "" : ", ") + in_quotes(name);
  throw InvalidValue(std::string(key) + ": unknown value " + in_quotes(text) + "; expected one of " + accepted);
}

// The table is static constexpr, so it is built at compile time and read_name can take it by
// reference with its size deduced.
void read_into(const json& value, TitleBarStyle& out, std::string_view key) {
  static constexpr std::pair<std::string_view, TitleBarStyle> names[] = {
      {"visible", TitleBarStyle::Visible}, {"transparent", TitleBarStyle::Transparent}, {"overlay", TitleBarStyle::Overlay}};
  out = read_name(value, key, names);
}

void read_into(const json& value, BackgroundThrottling& out, std::string_view key) {
  static constexpr std::pair<std::string_view, BackgroundThrottling> names[] = {{"disabled", BackgroundThrottling::Disabled},
                                                                                {"suspend", BackgroundThrottling::Suspend},
                                                                                {"throttle", BackgroundThrottling::Throttle}};
  out = read_name(value, key, names);
}

void read_into(const json& value, ScrollBarStyle& out, std::string_view key) {
  static constexpr std::pair<std::string_view, ScrollBarStyle> names[] = {{"default", ScrollBarStyle::Default},
                                                                          {"fluentOverlay", ScrollBarStyle::FluentOverlay}};
  out = read_name(value, key, names);
}

// Takes either a plain switch or an object with a margin. In the object both width and height are
// required, as at() throws for a missing key, and each must fit 32 unsigned bits, so a negative
// margin is refused.
void read_into(const json& value, PreventOverflow& out, std::string_view) {
  if (value.is_boolean()) {
    out = value.get<bool>();
  } else if (value.is_object()) {
    out = OverflowMargin{read_unsigned<std::uint32_t>(value.at("width")), read_unsigned<std::uint32_t>(value.at("height"))};
  } else {
    type_mismatch(value, "boolean or object");
  }
}

// Both coordinates are required; fractions and negative numbers are allowed.
void read_into(const json& value, LogicalPosition& out, std::string_view) {
  out = LogicalPosition{value.at("x").get<double>(), value.at("y").get<double>()};
}

// Accepts [r, g, b], [r, g, b, a], "#rrggbb" and "#rrggbbaa". In the forms without alpha the
// colour is opaque, with alpha 255.
void read_into(const json& value, Color& out, std::string_view key) {
  if (value.is_array()) {
    if (value.size() != 3 && value.size() != 4) {
      throw InvalidValue(std::string(key) + ": a colour array needs 3 or 4 components, got " + std::to_string(value.size()));
    }
    out = Color{read_unsigned<std::uint8_t>(value[0]), read_unsigned<std::uint8_t>(value[1]),
                read_unsigned<std::uint8_t>(value[2]), value.size() == 4 ? read_unsigned<std::uint8_t>(value[3]) : std::uint8_t{255}};
    return;
  }
  if (!value.is_string()) type_mismatch(value, "string or array");
  const std::string text = value.get<std::string>();
  // substr throws when its start lies beyond the end, so for an empty text the start is held at 0.
  // The text then fails the '#' test below and gets the proper colour message.
  const std::string_view digits = std::string_view(text).substr(std::min<std::size_t>(1, text.size()));
  const bool well_formed = text.starts_with('#') && (digits.size() == 6 || digits.size() == 8) &&
                           std::ranges::all_of(digits, [](unsigned char c) { return std::isxdigit(c) != 0; });
  if (!well_formed) {
    throw InvalidValue(std::string(key) + ": invalid colour " + in_quotes(text) + "; expected \"#rrggbb\" or \"#rrggbbaa\"");
  }
  // Alpha is preset to 255 and overwritten only when there is a fourth pair. "#0e0f16" has 6
  // digits, so the loop runs three times and gives 14, 15, 22, 255. The results of from_chars need
  // no check, because well_formed has already established that each pair is hexadecimal.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < digits.size() / 2; ++i) {
    std::from_chars(digits.data() + 2 * i, digits.data() + 2 * i + 2, channels[i], 16);
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
}

// The length must match exactly; a shorter list is not padded and a longer one is not cut.
void read_into(const json& value, std::array<std::uint8_t, 16>& out, std::string_view key) {
  if (!value.is_array()) type_mismatch(value, "array");
  if (value.size() != out.size()) {
    throw InvalidValue(std::string(key) + ": expected 16 bytes, got " + std::to_string(value.size()));
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = read_unsigned<std::uint8_t>(value[i]);
}

// Declared ahead: it reads optional members itself, and the template below must see it.
void read_into(const json& value, WindowEffects& out, std::string_view key);

// A JSON null clears the optional; anything else goes to the reader of the inner type, and out is
// assigned only after that reader succeeds. The inner call finds just the overloads declared above
// this point, so a reader for a new optional type has to be declared before this template.
template <typename T>
void read_into(const json& value, std::optional<T>& out, std::string_view key) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  T inner{};
  read_into(value, inner, key);
  out = std::move(inner);
}

// Collects into a local object, so out stays untouched if a member fails. The member readers are
// handed the outer key, which means a bad colour in here is reported under the name of the effects
// setting. Members that are absent keep their defaults.
void read_into(const json& value, WindowEffects& out, std::string_view key) {
  if (!value.is_object()) type_mismatch(value, "object");
  WindowEffects effects;
  if (const auto it = value.find("effects"); it != value.end()) effects.effects = it->get<std::vector<std::string>>();
  if (const auto it = value.find("state"); it != value.end()) read_into(*it, effects.state, key);
  if (const auto it = value.find("radius"); it != value.end()) read_into(*it, effects.radius, key);
  if (const auto it = value.find("color"); it != value.end()) read_into(*it, effects.color, key);
  out = std::move(effects);
}

// The key table: every accepted spelling of a field and how to store its value.
struct Field {
  std::array<std::string_view, 3> keys;  // camelCase first; empty entries are unused
  void (*read)(const json& value, WindowSettings& settings, std::string_view key);
};

// Builds one table row. The member pointer is a template argument, so the lambda needs no capture
// and converts to the plain function pointer in Field, while settings.*Member gives overload
// resolution the member's exact type. Spellings left out stay empty.
template <auto Member>
constexpr Field field(std::string_view camel, std::string_view kebab = {}, std::string_view other = {}) {
  return {{camel, kebab, other},
          [](const json& value, WindowSettings& settings, std::string_view key) { read_into(value, settings.*Member, key); }};
}

using W = WindowSettings;
// Rows are processed in this order, so with several bad values the error comes from the earliest
// row, not from the first key in the JSON. A member without a row here cannot be set from JSON.
constexpr std::array fields = {
    field<&W::label>("label"),
    field<&W::create>("create"),
    field<&W::url>("url"),
    field<&W::user_agent>("userAgent", "user-agent"),
    field<&W::drag_drop_enabled>("dragDropEnabled", "drag-drop-enabled"),
    field<&W::center>("center"),
    field<&W::x>("x"),
    field<&W::y>("y"),
    field<&W::width>("width"),
    field<&W::height>("height"),
    field<&W::min_width>("minWidth", "min-width"),
    field<&W::min_height>("minHeight", "min-height"),
    field<&W::max_width>("maxWidth", "max-width"),
    field<&W::max_height>("maxHeight", "max-height"),
    field<&W::prevent_overflow>("preventOverflow", "prevent-overflow"),
    field<&W::resizable>("resizable"),
    field<&W::maximizable>("maximizable"),
    field<&W::minimizable>("minimizable"),
    field<&W::closable>("closable"),
    field<&W::title>("title"),
    field<&W::fullscreen>("fullscreen"),
    field<&W::focus>("focus"),
    field<&W::focusable>("focusable"),
    field<&W::transparent>("transparent"),
    field<&W::maximized>("maximized"),
    field<&W::visible>("visible"),
    field<&W::decorations>("decorations"),
    field<&W::always_on_bottom>("alwaysOnBottom", "always-on-bottom"),
    field<&W::always_on_top>("alwaysOnTop", "always-on-top"),
    field<&W::visible_on_all_workspaces>("visibleOnAllWorkspaces", "visible-on-all-workspaces"),
    field<&W::content_protected>("contentProtected", "content-protected"),
    field<&W::skip_taskbar>("skipTaskbar", "skip-taskbar"),
    field<&W::window_classname>("windowClassname"),
    field<&W::theme>("theme"),
    field<&W::title_bar_style>("titleBarStyle", "title-bar-style"),
    field<&W::traffic_light_position>("trafficLightPosition", "traffic-light-position"),
    field<&W::hidden_title>("hiddenTitle", "hidden-title"),
    field<&W::accept_first_mouse>("acceptFirstMouse", "accept-first-mouse"),
    field<&W::tabbing_identifier>("tabbingIdentifier", "tabbing-identifier"),
    field<&W::additional_browser_args>("additionalBrowserArgs", "additional-browser-args"),
    field<&W::shadow>("shadow"),
    field<&W::window_effects>("windowEffects", "window-effects"),
    field<&W::incognito>("incognito"),
    field<&W::parent>("parent"),
    field<&W::proxy_url>("proxyUrl", "proxy-url"),
    field<&W::zoom_hotkeys_enabled>("zoomHotkeysEnabled", "zoom-hotkeys-enabled"),
    field<&W::browser_extensions_enabled>("browserExtensionsEnabled", "browser-extensions-enabled"),
    field<&W::use_https_scheme>("useHttpsScheme", "use-https-scheme"),
    field<&W::devtools>("devtools"),
    field<&W::background_color>("backgroundColor", "background-color"),
    field<&W::background_throttling>("backgroundThrottling", "background-throttling"),
    field<&W::javascript_disabled>("javascriptDisabled", "javascript-disabled"),
    field<&W::allow_link_preview>("allowLinkPreview", "allow-link-preview"),
    field<&W::disable_input_accessory_view>("disableInputAccessoryView", "disable-input-accessory-view",
                                            "disable_input_accessory_view"),
    field<&W::data_directory>("dataDirectory", "data-directory"),
    field<&W::data_store_identifier>("dataStoreIdentifier", "data-store-identifier"),
    field<&W::scroll_bar_style>("scrollBarStyle", "scroll-bar-style"),
    field<&W::activity_name>("activityName", "activity-name"),
    field<&W::created_by_activity_name>("createdByActivityName", "created-by-activity-name"),
    field<&W::requested_by_scene_identifier>("requestedBySceneIdentifier", "requested-by-scene-identifier"),
    field<&W::general_autofill_enabled>("generalAutofillEnabled", "general-autofill-enabled"),
};
// Makes a change in the number of rows deliberate: adding or removing one fails to compile until
// this count is changed too.
static_assert(fields.size() == 61);

}  // namespace

// Walks the table rather than the object, so keys that no row names are ignored without an error.
// A key given as null counts as given: it clears an optional member, but a bool, number or text
// member rejects it.
Result<WindowSettings> window_settings_from_json(const json& object) {
  try {
    if (!object.is_object()) type_mismatch(object, "object");
    WindowSettings settings;
    for (const Field& entry : fields) {
      // Points into object, which is not modified here, so the pointer stays valid until the read
      // below. used_key remembers the spelling actually found, for the duplicate message and for
      // the reader's errors.
      const json* value = nullptr;
      std::string_view used_key;
      for (const std::string_view key : entry.keys) {
        // An unused slot must be skipped, because the empty string is a legal JSON key and could
        // otherwise match.
        if (key.empty()) continue;
        const auto it = object.find(key);
        if (it == object.end()) continue;
        // Two spellings of one field would make the result depend on the lookup order.
        if (value != nullptr) throw InvalidValue("duplicate field: both " + in_quotes(used_key) + " and " + in_quotes(key) + " are given");
        value = &*it;
        used_key = key;
      }
      if (value != nullptr) entry.read(*value, settings, used_key);
    }
    return settings;
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

// The catch here is for malformed JSON text, on which json::parse throws. Errors in the values
// have already become a failed Result inside window_settings_from_json and are returned as they
// are.
Result<WindowSettings> parse_window_settings(std::string_view json_text) {
  try {
    return window_settings_from_json(json::parse(json_text));
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace questry::config
