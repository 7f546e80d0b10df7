#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++-16, ASan + UBSan) and runs them all at once, each for
# the given number of seconds (default 60):
#   bash tools/fuzz.sh [seconds] [target...]      e.g. bash tools/fuzz.sh 600 path_algebra
# Inputs found along the way collect in <build>/fuzz/runs/<target>/corpus; an input that breaks
# a target is written beside it as crash-*, leak-*, timeout-* or oom-*. Keep each such input in
# fuzz/regressions/<target>/ together with its fix. QUESTRY_FUZZ_BUILD names the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${QUESTRY_FUZZ_BUILD:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DQUESTRY_FUZZ=ON -DQUESTRY_BENCHMARKS=OFF
cmake --build "$build" --target questry_fuzz_targets
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-16 || command -v addr2line || true)}

for target in "${targets[@]}"; do
  runs="$build/fuzz/runs/$target"
  mkdir -p "$runs/corpus"
  folders=("$runs/corpus" "fuzz/corpus/$target")
  [ -d "fuzz/regressions/$target" ] && folders+=("fuzz/regressions/$target")
  ( status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$runs/" "${folders[@]}" >"$runs/log" 2>&1 || status=$?
    echo "$status" >"$runs/status" ) &
done
wait

failed=0
for target in "${targets[@]}"; do
  runs="$build/fuzz/runs/$target"
  status=$(cat "$runs/status")
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/log" | grep -o '[0-9]*$' || echo "?")
  findings=$(find "$runs" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
  printf '%-20s status %-3s executions %-12s findings %s\n' "$target" "$status" "$executions" "$findings"
  [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
