#pragma once
// Which installer format the executable was packaged for. The installer of each format
// patches the last three characters of a fixed-length marker in the executable's read-only
// data; the program reads them back.
#include <optional>
#include <string_view>

namespace questry::plugins {

inline constexpr std::size_t bundle_marker_length = 27;

// This executable's marker, as the installer left it.
std::string_view bundle_marker();

// "deb", "rpm", "appimage", "msi" or "nsis" for a marker of the right length ending in
// "DEB", "RPM", "APP", "MSI" or "NSS"; nothing for any other marker.
std::optional<std::string_view> bundle_type_of(std::string_view marker);

}  // namespace questry::plugins
