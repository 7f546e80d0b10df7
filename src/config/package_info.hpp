/*
 * Plain value types for the program's identity and its version, the latter parsed from text.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace questry::config {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  // "MAJOR.MINOR.PATCH[-pre.release][+build]", numbers without leading zeros.
  static Result<SemanticVersion> parse(std::string_view text);
  // Compares every field, build included, so 1.0.0+a and 1.0.0+b are unequal although semantic
  // versioning ranks them the same.
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
  bool operator==(const PackageInfo&) const = default;
};

}  // namespace questry::config
