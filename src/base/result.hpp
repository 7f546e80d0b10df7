#pragma once
// Failures are values: every operation that can fail returns Result<T> carrying
// either its value or an Error with the human-readable text.
#include <expected>
#include <string>
#include <utility>

namespace questry {

struct Error {
  std::string message;
  bool operator==(const Error&) const = default;
};

template <typename T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace questry
