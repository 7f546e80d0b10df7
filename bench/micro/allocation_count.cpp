/*
 * Replaces the global operator new and delete with malloc and free plus a per-thread counter. An
 * AllocationCount remembers the counter's value when it is constructed and later subtracts it, so
 * whatever its thread allocates in between is part of the figure. Construct it right before the
 * measured loop and report right after.
 */
#include "allocation_count.hpp"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so the shell's workers do not blur the figure of the thread being measured.
thread_local std::uint64_t allocations_on_this_thread = 0;

void* counted_allocation(std::size_t size) noexcept {
  ++allocations_on_this_thread;
  // malloc(0) may return null, which the throwing operator new would turn into bad_alloc; asking
  // for one byte keeps a zero-size request a success.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* memory = counted_allocation(size)) return memory;
  throw std::bad_alloc();
}
// Forwards to the scalar form, so an array is counted once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace questry::bench {

AllocationCount::AllocationCount() : start_(allocations_on_this_thread) {}

std::uint64_t AllocationCount::count() const { return allocations_on_this_thread - start_; }

void AllocationCount::report(benchmark::State& state) const {
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(count()), benchmark::Counter::kAvgIterations);
}

}  // namespace questry::bench
