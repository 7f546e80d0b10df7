#pragma once
// The name a save prompt offers for a download. The page (or its server) suggests it, so it
// may try to reach another folder, hide the file, or disguise what it is.
#include <cstddef>
#include <string>
#include <string_view>

namespace questry::shell {

inline constexpr std::string_view unnamed_download = "download";
inline constexpr std::size_t max_file_name_bytes = 255;

// A plain file name in UTF-8: only what follows the last `/` or `\`, control characters and
// bytes that are no UTF-8 character replaced by `_`, characters that reorder text (which can
// make `.sh` read as `.txt`) dropped, leading and trailing spaces and dots trimmed (no hidden
// file, no `..`) after cutting it to 255 bytes between characters; `unnamed_download` when
// nothing is left.
std::string safe_download_name(std::string_view suggested);

// The name a download from `uri` gets: the engine's suggestion made safe, except where the
// engine only cut it from a data: or blob: address (a base64 tail, an id), which says
// nothing; then a plain name from the MIME type: "image.png", "video.webm", "download".
std::string download_file_name(std::string_view uri, std::string_view suggested, std::string_view mime_type);

}  // namespace questry::shell
