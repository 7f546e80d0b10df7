#include "plugins/image/image_plugin.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "bridge/invoke.hpp"
#include "bridge/ipc/text_template.hpp"
#include "plugins/image/image.hpp"

namespace questry::plugins {
namespace {

constexpr std::string_view not_bytes_text = "invalid args `rgba` for command `new`: expected an array of byte values 0 to 255";
constexpr std::string_view wrong_length_text = "the RGBA data holds {} bytes, but an image of {}x{} needs {}";

// Reads "rgba" strictly: the plain JSON reader would wrap 256 to 0 without a word.
Result<std::vector<std::uint8_t>> byte_array(const bridge::Invoke& invoke) {
  const auto value = invoke.arg<bridge::Json>("rgba");
  if (!value) return std::unexpected(value.error());
  if (!value->is_array()) return fail(std::string(not_bytes_text));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value->size());
  for (const bridge::Json& element : *value) {
    // Parsed text gives unsigned numbers, values built in the host signed ones; accept both.
    if (!element.is_number_integer()) return fail(std::string(not_bytes_text));
    const bool in_range = element.is_number_unsigned()
                              ? element.get<std::uint64_t>() <= std::numeric_limits<std::uint8_t>::max()
                              : element.get<std::int64_t>() >= 0 &&
                                    element.get<std::int64_t>() <= std::numeric_limits<std::uint8_t>::max();
    if (!in_range) return fail(std::string(not_bytes_text));
    bytes.push_back(element.get<std::uint8_t>());
  }
  return bytes;
}

std::string wrong_length(std::size_t actual, std::uint32_t width, std::uint32_t height, std::uint64_t expected) {
  return bridge::fill(wrong_length_text, {std::to_string(actual), std::to_string(width), std::to_string(height),
                                  std::to_string(expected)});
}

}  // namespace

ImagePlugin::ImagePlugin(ResourceTables& tables) : bridge::Plugin("image"), tables_(tables) {}

bool ImagePlugin::handle(bridge::Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "new") {
    create(invoke);
  } else if (command == "from_bytes") {
    invoke.reject(image_from_bytes_unavailable);
  } else if (command == "from_path") {
    invoke.reject(image_from_path_unavailable);
  } else if (command == "rgba" || command == "size") {
    const auto rid = invoke.arg<ResourceId>("rid");
    if (!rid) {
      invoke.reject(rid.error().message);
      return true;
    }
    const auto image = tables_.find_as<Image>(invoke.webview_label(), invoke.window_label(), *rid);
    if (!image) {
      invoke.reject(invalid_resource_text(*rid));
    } else if (command == "rgba") {
      invoke.resolve(image->rgba());
    } else {
      invoke.resolve(bridge::Json{{"width", image->width()}, {"height", image->height()}});
    }
  } else {
    return false;
  }
  return true;
}

void ImagePlugin::create(bridge::Invoke& invoke) {
  auto rgba = byte_array(invoke);
  if (!rgba) return invoke.reject(rgba.error().message);
  const auto width = invoke.arg<std::uint32_t>("width");
  if (!width) return invoke.reject(width.error().message);
  const auto height = invoke.arg<std::uint32_t>("height");
  if (!height) return invoke.reject(height.error().message);
  // 64 bits: width × height × 4 overflows 32.
  const std::uint64_t expected = std::uint64_t{*width} * *height * 4;
  if (rgba->size() != expected) return invoke.reject(wrong_length(rgba->size(), *width, *height, expected));
  const auto id = tables_.add_to_webview(invoke.webview_label(),
                                         std::make_shared<Image>(std::move(*rgba), *width, *height));
  invoke.resolve(id);
}

}  // namespace questry::plugins
