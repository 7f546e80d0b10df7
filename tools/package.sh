#!/usr/bin/env bash
# Builds the Debian package users get: a release build with Debian's own compiler and linker
# flags, every hardening feature on, packaged by CPack's Debian generator. Writes
# build-deb/varnel-questry_1.0.0_amd64.deb. Extra arguments go to the configure step (for
# example -DQUESTRY_DASHBOARD_URL=...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUESTRY_BENCHMARKS=OFF "$@"
cmake --build build-deb
(cd build-deb && cpack -G DEB)
