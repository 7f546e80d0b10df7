// Download names a page or its server suggests: whatever comes in, a plain UTF-8 file name
// comes out.
#include <string>

#include "fuzz_support.hpp"
#include "shell/download_name.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  const std::string name = shell::safe_download_name(fuzz::as_text(data, size));
  // This check comes first because front() and back() further down need a name that is not empty;
  // a broken invariant aborts, so they are never reached without one.
  fuzz::require(!name.empty() && name.size() <= shell::max_file_name_bytes, "a name of 1 to 255 bytes");
  fuzz::require(fuzz::is_utf8(name), "the name is UTF-8");
  fuzz::require(name.find_first_of("/\\") == std::string::npos, "no folder in the name");
  // The cast keeps UTF-8 bytes from 0x80 up out of the negative range where char is signed;
  // otherwise they would fail the comparison with 0x20.
  for (const char c : name) fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character");
  fuzz::require(name.front() != '.' && name.front() != ' ' && name.back() != '.' && name.back() != ' ',
                "nothing hidden, nothing a system trims");
  for (const std::string_view mark : {"\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                                      "\u2067", "\u2068", "\u2069"}) {
    fuzz::require(name.find(mark) == std::string::npos, "no mark that reorders the name");
  }
  // Catches a cleaning step that leaves work for another, such as a trimmed space that turns "a. "
  // into "a.".
  fuzz::require(shell::safe_download_name(name) == name, "a safe name stays as it is");
  return 0;
}
