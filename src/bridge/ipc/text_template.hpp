#pragma once
// Error texts are kept as the page reads them, "{}" marking where a value goes.
#include <initializer_list>
#include <string>
#include <string_view>

namespace questry::bridge {

// Replaces each "{}" of `pattern`, left to right, by the next of `values`.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace questry::bridge
