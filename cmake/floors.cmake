# The engine's floors: one object library per folder, linking only the floors it names.
#
#   crane_floor(NAME DIRS dir... [FLOORS floor...] [LIBS target...])
#
# makes the object library crane_NAME of the .cpp files under DIRS. Object libraries keep
# every object file, so the self-registering component and behaviour classes survive
# linking. Each floor also gets a program, crane_floor_check_NAME, linked from its own
# objects and those of the floors below it and nothing else: code that calls into a floor
# it did not name is an undefined reference there, so a back-edge stops the build.
#
#   crane_link_floors(TARGET floor...)
#
# links TARGET with those floors and every floor beneath them (object libraries do not
# hand their objects on to the targets that link them through another library).

set(CRANE_FLOOR_CHECK_MAIN ${CMAKE_CURRENT_LIST_DIR}/floor_check_main.cpp)

function(crane_floor_closure out)
  set(all "")
  foreach(f ${ARGN})
    if(NOT TARGET crane_${f})
      message(FATAL_ERROR "no floor named ${f}")
    endif()
    get_property(below GLOBAL PROPERTY CRANE_FLOOR_CLOSURE_${f})
    list(APPEND all ${f} ${below})
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(crane_floor name)
  cmake_parse_arguments(A "" "" "DIRS;FLOORS;LIBS" ${ARGN})
  set(srcs "")
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(f ${A_FLOORS})
    if(NOT TARGET crane_${f})
      message(FATAL_ERROR "floor ${name} stands on ${f}, which is not declared (yet)")
    endif()
  endforeach()
  crane_floor_closure(below ${A_FLOORS})
  set_property(GLOBAL PROPERTY CRANE_FLOOR_CLOSURE_${name} ${below})
  set_property(GLOBAL APPEND PROPERTY CRANE_FLOORS ${name})
  set_property(GLOBAL PROPERTY CRANE_FLOOR_DIRS_${name} ${A_DIRS})
  set_property(GLOBAL PROPERTY CRANE_FLOOR_BELOW_${name} ${A_FLOORS})

  if(NOT srcs)
    # A folder without sources yet still carries its usage requirements.
    add_library(crane_${name} INTERFACE)
    target_include_directories(crane_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    foreach(f ${A_FLOORS})
      target_link_libraries(crane_${name} INTERFACE crane_${f})
    endforeach()
    target_link_libraries(crane_${name} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(crane_${name} OBJECT ${srcs})
  target_include_directories(crane_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(COMMAND crane_floor_options)
    crane_floor_options(crane_${name})
  endif()
  foreach(f ${A_FLOORS})
    target_link_libraries(crane_${name} PUBLIC crane_${f})
  endforeach()
  target_link_libraries(crane_${name} PUBLIC ${A_LIBS})

  add_executable(crane_floor_check_${name} ${CRANE_FLOOR_CHECK_MAIN})
  crane_link_floors(crane_floor_check_${name} ${name})
endfunction()

function(crane_link_floors target)
  crane_floor_closure(all ${ARGN})
  foreach(f ${all})
    target_link_libraries(${target} PRIVATE crane_${f})
  endforeach()
endfunction()
