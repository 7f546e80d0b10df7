#include "plugins/app/bundle_type.hpp"

#include <array>
#include <utility>

namespace questry::plugins {
namespace {

// Kept out of line and marked used so that the bytes stay in the file where an installer
// can find and patch them. A Linux build ships as a Debian package.
[[gnu::used]] const char marker[bundle_marker_length + 1] = "__QUESTRY_BUNDLE_TYPE_@_DEB";
static_assert(sizeof marker == bundle_marker_length + 1);

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> formats{{
    {"DEB", "deb"},
    {"RPM", "rpm"},
    {"APP", "appimage"},
    {"MSI", "msi"},
    {"NSS", "nsis"},
}};

}  // namespace

std::string_view bundle_marker() { return {marker, bundle_marker_length}; }

std::optional<std::string_view> bundle_type_of(std::string_view marker_text) {
  if (marker_text.size() != bundle_marker_length) return std::nullopt;
  const std::string_view tag = marker_text.substr(bundle_marker_length - 3);
  for (const auto& [suffix, format] : formats) {
    if (tag == suffix) return format;
  }
  return std::nullopt;
}

}  // namespace questry::plugins
