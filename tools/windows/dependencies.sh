#!/usr/bin/env bash
# Builds, once, what the Windows build links and Debian ships no mingw-w64 binary of, from
# Debian's own sources with the tree's toolchain file: Brotli (its source package) and
# GoogleTest (the sources the googletest package installs). The JSON library is header-only;
# the prefix points at Debian's copy. Everything lands in the prefix given as the argument.
set -euo pipefail
prefix="$(realpath -m "$1")"
toolchain="$(realpath "$(dirname "$0")/mingw-w64-x86_64.cmake")"
[ -f "$prefix/.complete" ] && exit 0

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$work/apt/lists/partial" "$prefix/include"

# Debian's brotli source package, fetched through a private apt configuration, so the
# machine's own sources stay as they are.
cat > "$work/apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SOURCES
apt_options=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=- -o Dir::State::Lists="$work/apt/lists")
apt-get "${apt_options[@]}" update -q
(cd "$work" && apt-get "${apt_options[@]}" source -q --download-only brotli && dpkg-source -x brotli_*.dsc brotli)

configure() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${@:3}"
}
configure "$work/brotli" "$work/brotli-build" -DBROTLI_DISABLE_TESTS=ON
cmake --build "$work/brotli-build" --target brotlicommon-static brotlidec-static brotlienc-static
install -m 644 "$work"/brotli-build/libbrotli{common,dec,enc}-static.a -t "$prefix/lib" -D
cp -r "$work/brotli/c/include/brotli" "$prefix/include/"

configure /usr/src/googletest "$work/googletest-build"
cmake --build "$work/googletest-build"
cmake --install "$work/googletest-build"

ln -s /usr/include/nlohmann "$prefix/include/nlohmann"
rm -rf "$work"
touch "$prefix/.complete"
