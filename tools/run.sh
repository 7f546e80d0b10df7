#!/usr/bin/env bash
# Sets up the machine, builds the program with its deployment defaults and starts it on the
# current display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF
cmake --build build
exec ./build/varnel-questry
