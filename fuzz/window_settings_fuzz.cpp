// Window options as a page writes them for a new window: any JSON text.
#include <nlohmann/json.hpp>

#include "config/window_settings.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  using nlohmann::json;
  const std::string_view text = fuzz::as_text(data, size);
  const auto settings = config::parse_window_settings(text);
  const json value = json::parse(text, nullptr, false);
  if (!settings) {
    fuzz::require(!settings.error().message.empty(), "a refusal says why");
    return 0;
  }
  fuzz::require(!value.is_discarded() && value.is_object(), "only a JSON object is window options");

  // The reader sees values, not their spelling: the same object written again reads the same.
  const auto rewritten = config::parse_window_settings(value.dump());
  fuzz::require(rewritten && *rewritten == *settings, "the object written again gives the same settings");

  json with_unknown = value;
  with_unknown["questryFuzzUnknownKey"] = json::array({1, "two"});
  const auto widened = config::window_settings_from_json(with_unknown);
  fuzz::require(widened && *widened == *settings, "unknown keys are ignored");
  return 0;
}
