#pragma once
// The values this build of the program is made of.
#include <string_view>

#include "config/app_config.hpp"

namespace questry::config {

inline constexpr std::string_view product_name = "Varnel Questry";
inline constexpr std::string_view version_text = "1.0.0";
// Reverse-domain name of the program's per-user folders.
inline constexpr std::string_view identifier = "com.mordanebiotech.questry-desk";
inline constexpr std::string_view authors = "Mordane Biotech LLC";
inline constexpr std::string_view description = "Varnel Questry \u2014 reproducibility-first research platform (desktop)";
inline constexpr std::string_view package_name = "varnel-questry";

// The hosted dashboard, a deployment value fixed when the program is built.
std::string_view dashboard_url();

// The 32 x 32 RGBA picture of windows that set no icon of their own (4096 bytes).
extern const std::string_view default_window_icon_rgba;

// The configuration record; the main window's start URL is parsed here.
Result<AppConfig> built_in_app_config();

}  // namespace questry::config
