#pragma once
// Names a new file takes beside files that are already there: a download never replaces
// or removes what the user has, it takes the next free name instead.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace questry::shell {

// What a file being written is called until it is complete, in the same folder.
inline constexpr std::string_view partial_file_suffix = ".part";

// `name` for 0, else the number in brackets before the extension: "report (2).csv",
// "data (1).tar.gz", "README (3)". A leading dot starts no extension. The stem is cut
// between UTF-8 characters so that the whole name, and its partial name, fit in `max_bytes`.
std::string numbered_file_name(std::string_view name, unsigned number, std::size_t max_bytes);

struct FreeName {
  std::string name;
  unsigned number = 0;
};

// The first of `name` numbered from `first` on that `taken` does not claim.
FreeName free_file_name(std::string_view name, unsigned first, std::size_t max_bytes,
                        const std::function<bool(const std::string&)>& taken);

}  // namespace questry::shell
