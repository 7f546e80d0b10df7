#pragma once
// The MIME type of an app-local response: sniffed from the content, else from the path.
#include <optional>
#include <string_view>

namespace questry::assets {

// The first of 96 magic-number signatures the content matches: executables, e-books, images,
// video, audio, fonts, office documents, archives, then HTML, XML and shell scripts.
std::optional<std::string_view> sniff_mime(std::string_view content);

// By the text after the path's last "." (the whole path without one); "text/html" otherwise.
std::string_view mime_from_extension(std::string_view path);

// SVG paths by extension (the sniffer would call them XML); otherwise the sniffed type, or
// the extension's when nothing matches.
std::string_view choose_mime(std::string_view content, std::string_view path);

}  // namespace questry::assets
