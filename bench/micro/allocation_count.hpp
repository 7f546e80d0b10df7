#pragma once
// Heap allocations made through operator new on the benchmarking thread, reported per
// iteration as the counter "allocs/op".
#include <cstdint>

#include <benchmark/benchmark.h>

namespace questry::bench {

class AllocationCount {
 public:
  AllocationCount();
  std::uint64_t count() const;
  // Sets "allocs/op": allocations since construction, divided by the iterations run.
  void report(benchmark::State& state) const;

 private:
  std::uint64_t start_;
};

}  // namespace questry::bench
