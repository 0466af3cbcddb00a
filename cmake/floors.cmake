# The engine's floors: one object library per folder, linking only the floors it names.
#
#   crane_floor(NAME DIRS dir... [FLOORS floor...] [LIBS target...])
#
# makes the object library crane_NAME of the .cpp files under DIRS. Object libraries keep
# every object file, so the self-registering component and behaviour classes survive
# linking. Each floor also gets a program, crane_floor_check_NAME, linked from its own
# objects and those of the floors below it and nothing else: code that calls into a floor
# it did not name is an undefined reference there, so a back-edge stops the build. Before
# the floor compiles, its files are read for includes of folders it does not stand on
# (floor_includes_check.cmake), which stop the build too: a header-only call links fine.
#
#   crane_link_floors(TARGET floor...)
#
# links TARGET with those floors and every floor beneath them (object libraries do not
# hand their objects on to the targets that link them through another library).

set(CRANE_FLOOR_CHECK_MAIN ${CMAKE_CURRENT_LIST_DIR}/floor_check_main.cpp)
set(CRANE_FLOOR_INCLUDES_CHECK ${CMAKE_CURRENT_LIST_DIR}/floor_includes_check.cmake)

# Writes FILE only when its text changes, so the include checks do not run again after
# every configure.
function(crane_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

# Every floor's folders, for the include checks to name the floor a wrong include is from;
# written once all floors are declared.
function(crane_write_floor_map)
  get_property(floors GLOBAL PROPERTY CRANE_FLOORS)
  set(text "set(CRANE_ALL_FLOORS ${floors})\n")
  foreach(f ${floors})
    get_property(dirs GLOBAL PROPERTY CRANE_FLOOR_DIRS_${f})
    string(APPEND text "set(CRANE_DIRS_OF_${f} ${dirs})\n")
  endforeach()
  crane_write_if_changed(${CMAKE_BINARY_DIR}/floor_includes/floor_map.cmake "${text}")
endfunction()

# Before a floor compiles, its sources and headers are read for includes of folders it
# does not stand on: such an include fails the build, naming the file, the line and the
# include. It runs again only when one of those files changes.
function(crane_floor_include_check name dirs)
  get_property(below GLOBAL PROPERTY CRANE_FLOOR_CLOSURE_${name})
  set(allowed ${dirs})
  foreach(f ${below})
    get_property(d GLOBAL PROPERTY CRANE_FLOOR_DIRS_${f})
    list(APPEND allowed ${d})
  endforeach()
  set(files "")
  set(paths "")
  foreach(d ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h ${CMAKE_SOURCE_DIR}/${d}/*.hpp
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.inl)
    list(SORT found)
    foreach(p ${found})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${p})
      list(APPEND files ${rel})
    endforeach()
    list(APPEND paths ${found})
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/floor_includes)
  set(map ${out}/floor_map.cmake)
  set(data ${out}/${name}.cmake)
  set(stamp ${out}/${name}.stamp)
  crane_write_if_changed(${data} "set(FLOOR ${name})
set(ROOT \"${CMAKE_SOURCE_DIR}\")
set(ALLOWED_DIRS ${allowed})
set(BELOW ${below})
set(FILES ${files})
set(STAMP \"${stamp}\")
set(MAP \"${map}\")
")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFLOOR_DATA=${data} -P ${CRANE_FLOOR_INCLUDES_CHECK}
    DEPENDS ${paths} ${data} ${CRANE_FLOOR_INCLUDES_CHECK}
    COMMENT "Checking the includes of floor ${name}"
    VERBATIM)
  add_custom_target(crane_floor_includes_${name} DEPENDS ${stamp})
  add_dependencies(crane_${name} crane_floor_includes_${name})
endfunction()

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
  get_property(floors GLOBAL PROPERTY CRANE_FLOORS)
  if(NOT floors)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL crane_write_floor_map)
  endif()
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
    # Its headers are checked all the same, before whatever links it compiles.
    crane_floor_include_check(${name} "${A_DIRS}")
    return()
  endif()
  add_library(crane_${name} OBJECT ${srcs})
  crane_floor_include_check(${name} "${A_DIRS}")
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
