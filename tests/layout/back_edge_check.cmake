# Builds the two-floor probe three times: as it stands it must build; with the lower floor
# calling up it must fail to link that floor's check program; with the lower floor
# including the upper floor's header it must fail before compiling, at the include.
#   cmake -DCRANE_SOURCE_DIR=... -DWORK_DIR=... -P back_edge_check.cmake
set(probe ${CRANE_SOURCE_DIR}/tests/layout/back_edge)
file(REMOVE_RECURSE ${WORK_DIR})

function(build_probe dir back_edge out_result out_log)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${probe} -B ${dir} -G Ninja
                          -DCRANE_SOURCE_DIR=${CRANE_SOURCE_DIR} -DPROBE_BACK_EDGE=${back_edge}
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "the probe does not configure:\n${o}${e}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} -- -k 0
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${out_result} ${r} PARENT_SCOPE)
  set(${out_log} "${o}${e}" PARENT_SCOPE)
endfunction()

build_probe(${WORK_DIR}/clean none r log)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the probe without a back-edge should build:\n${log}")
endif()
if(NOT log MATCHES "Checking the includes of floor low")
  message(FATAL_ERROR "the lower floor's includes were not checked:\n${log}")
endif()

build_probe(${WORK_DIR}/call call r log)
if(r EQUAL 0)
  message(FATAL_ERROR "a floor calling the floor above it built; the floors are not enforced:\n${log}")
endif()
if(NOT log MATCHES "crane_floor_check_low" OR NOT log MATCHES "undefined reference to `high_value")
  message(FATAL_ERROR "the build failed, but not at the lower floor's link:\n${log}")
endif()
message(STATUS "a call up stops the build at: crane_floor_check_low (undefined reference to high_value)")

build_probe(${WORK_DIR}/include include r log)
if(r EQUAL 0)
  message(FATAL_ERROR "a floor including the floor above it built; its includes are not checked:\n${log}")
endif()
set(expected "low_including_up/including_up.cpp:2: floor low includes \"high/high_inline.h\" from floor high")
string(FIND "${log}" "${expected}" at)
if(at EQUAL -1 OR log MATCHES "undefined reference")
  message(FATAL_ERROR "the build failed, but not at the include check naming file, line and include:\n${log}")
endif()
if(log MATCHES "including_up\\.cpp\\.o")
  message(FATAL_ERROR "the lower floor compiled before its includes were checked:\n${log}")
endif()
message(STATUS "an include up stops the build at: ${expected}")
