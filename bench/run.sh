#!/usr/bin/env bash
# Builds the release benchmark build and runs every benchmark: the in-process ones, then the
# program against the bare-engine floor under a private Xvfb + openbox. Writes
# build-bench/bench-results.md (the table) and build-bench/bench-results.json (raw numbers).
# Extra arguments go to bench/run.py (e.g. --rounds 5).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
# The benchmark pages are served on this loopback port; the program's dashboard URL names it.
dashboard_port=47670
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DQUESTRY_DASHBOARD_URL="http://127.0.0.1:${dashboard_port}/dashboard" \
  -DQUESTRY_FRONTEND_DIST="$PWD/tests/e2e/frontend" -DQUESTRY_E2E_COMMANDS=ON
cmake --build build-bench

./build-bench/bench/questry-micro-bench --benchmark_format=json --benchmark_out=build-bench/micro-results.json \
  --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true > /dev/null
python3 bench/run.py --program build-bench/varnel-questry --floor build-bench/bench/questry-bench-floor \
  --map-watch build-bench/bench/questry-map-watch --wm-ping build-bench/bench/wm_ping --port "${dashboard_port}" \
  --micro build-bench/micro-results.json --out build-bench/bench-results "$@"
