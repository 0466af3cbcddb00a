# The generator's check must notice a hand edit: a fresh copy of the assets passes it,
# the same copy with one scene touched fails it.
#   cmake -DSCENEGEN=<crane_scenegen> -DASSETS=<assets dir> -DWORK=<scratch dir> -P this
file(REMOVE_RECURSE "${WORK}")
file(COPY "${ASSETS}/" DESTINATION "${WORK}")
execute_process(COMMAND "${SCENEGEN}" --check "${WORK}" RESULT_VARIABLE pristine OUTPUT_QUIET ERROR_QUIET)
if(NOT pristine EQUAL 0)
  message(FATAL_ERROR "the unedited copy of ${ASSETS} fails the check (${pristine})")
endif()
file(APPEND "${WORK}/scenes/bridge_menu.json" " ")
execute_process(COMMAND "${SCENEGEN}" --check "${WORK}" RESULT_VARIABLE edited OUTPUT_QUIET ERROR_VARIABLE said)
if(edited EQUAL 0)
  message(FATAL_ERROR "a hand edit of scenes/bridge_menu.json passed the check")
endif()
if(NOT said MATCHES "bridge_menu.json differs")
  message(FATAL_ERROR "the check did not name the edited file: ${said}")
endif()
file(REMOVE_RECURSE "${WORK}")
