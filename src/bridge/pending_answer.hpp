#pragma once
// How many invokes across the program still wait for their answer. Load checks read it to see
// that every call was answered and that nothing kept its reply handle.
#include <cstddef>

namespace questry::bridge {

// Held by an invoke: counted from construction until released or destroyed, and moved along
// with the invoke without being counted twice. Thread-safe.
class PendingAnswer {
 public:
  PendingAnswer() noexcept;
  PendingAnswer(PendingAnswer&& other) noexcept;
  PendingAnswer& operator=(PendingAnswer&& other) noexcept;
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  ~PendingAnswer();

  void release() noexcept;

  static std::size_t count() noexcept;

 private:
  bool held_ = true;
};

}  // namespace questry::bridge
