#include "bridge/pending_answer.hpp"

#include <atomic>
#include <utility>

namespace questry::bridge {
namespace {

// Only ever read as a whole figure, so no ordering with other memory is needed.
std::atomic<std::size_t> pending{0};

}  // namespace

PendingAnswer::PendingAnswer() noexcept { pending.fetch_add(1, std::memory_order_relaxed); }

PendingAnswer::PendingAnswer(PendingAnswer&& other) noexcept : held_(std::exchange(other.held_, false)) {}

PendingAnswer& PendingAnswer::operator=(PendingAnswer&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

PendingAnswer::~PendingAnswer() { release(); }

void PendingAnswer::release() noexcept {
  if (std::exchange(held_, false)) pending.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t PendingAnswer::count() noexcept { return pending.load(std::memory_order_relaxed); }

}  // namespace questry::bridge
