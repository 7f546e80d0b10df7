#pragma once
// Fills the marked slots of a stored script text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace questry::bridge {

// `__TEMPLATE_<name>__` becomes an expression yielding the slot's JSON value,
// `JSON.parse('<compact JSON, backslashes and single quotes escaped>')`; `__RAW_<name>__` becomes
// the slot's text as it is. Every occurrence is replaced in one pass, so inserted text is never
// scanned for markers itself; markers without a slot stay as they are.
std::string render_template(std::string_view text,
                            const std::vector<std::pair<std::string, nlohmann::json>>& template_slots,
                            const std::vector<std::pair<std::string, std::string>>& raw_slots);

}  // namespace questry::bridge
