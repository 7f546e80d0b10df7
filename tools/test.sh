#!/usr/bin/env bash
# Sets up the machine, builds the test build and runs every test: the unit tests, and the
# end-to-end tests, which start their own Xvfb + openbox and drive the real program against
# a dashboard they serve on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
# The end-to-end tests serve the dashboard on this loopback port.
dashboard_port=47655
cmake -S . -B build-test -G Ninja -DQUESTRY_DASHBOARD_URL="http://127.0.0.1:${dashboard_port}/dashboard" \
  -DQUESTRY_FRONTEND_DIST="$PWD/tests/e2e/frontend" -DQUESTRY_E2E_COMMANDS=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" "$@"
