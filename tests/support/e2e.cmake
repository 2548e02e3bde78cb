# End-to-end cases: a built program run by a check script in a work folder of
# its own (${CMAKE_BINARY_DIR}/e2e/NAME), through the emulator in cross builds.
#
# t638_e2e_case(NAME PROGRAM target [CHECK script] [NATIVE] [WINE] [LABELS label...]
#               [KEY value]... [FLAG]...)
#
# CHECK is the script that runs and checks the case, e2e_check.cmake (beside
# this file) by default; it gets PROGRAM, EMU and WORK, and every KEY and FLAG
# below as a variable of that name (OPTS, CASE and DATA serve the other check
# scripts). NATIVE cases are not repeated under Wine,
# where every run costs seconds; WINE cases run only there. A check script
# that prints "SKIP: why" marks the case skipped.
set(T638_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
set(T638_E2E_KEYS ARGS IN STDIN OUT BEFORE NODE RC EXPECT STDOUT STDOUT_FILE STDERR JSON_KEYS
                  OPTS SCRIPT CASE DATA)
set(T638_E2E_FLAGS IN_PLACE LOCK ONE_LINE)

function(t638_e2e_case name)
  cmake_parse_arguments(PARSE_ARGV 1 C "NATIVE;WINE;${T638_E2E_FLAGS}" "PROGRAM;CHECK;${T638_E2E_KEYS}" "LABELS")
  if(C_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "t638_e2e_case(${name}): unknown arguments ${C_UNPARSED_ARGUMENTS}")
  endif()
  if((C_NATIVE AND CMAKE_CROSSCOMPILING) OR (C_WINE AND NOT CMAKE_CROSSCOMPILING))
    return()
  endif()
  if(NOT C_CHECK)
    set(C_CHECK ${T638_E2E_DIR}/e2e_check.cmake)
  endif()
  set(emu "")
  if(CMAKE_CROSSCOMPILING)
    set(emu ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  set(defs "-DPROGRAM=$<TARGET_FILE:${C_PROGRAM}>" "-DEMU=${emu}" "-DWORK=${CMAKE_BINARY_DIR}/e2e/${name}")
  foreach(key IN LISTS T638_E2E_KEYS T638_E2E_FLAGS)
    if(DEFINED C_${key})
      # A semicolon in a value (a regular expression) must not split it.
      string(REPLACE ";" "\\;" value "${C_${key}}")
      list(APPEND defs "-D${key}=${value}")
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} ${defs} -P ${C_CHECK})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
  if(C_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${C_LABELS}")
  endif()
endfunction()

# t638_e2e_pass(var [KEYS key...] [FLAGS flag...]): for a wrapper of
# t638_e2e_case that parsed its arguments with the prefix C: appends to the
# list var each KEY given a value, with its value, and each FLAG that is set.
function(t638_e2e_pass var)
  cmake_parse_arguments(PARSE_ARGV 1 P "" "" "KEYS;FLAGS")
  set(list "${${var}}")
  foreach(key IN LISTS P_KEYS)
    if(DEFINED C_${key})
      string(REPLACE ";" "\\;" value "${C_${key}}")
      list(APPEND list ${key} "${value}")
    endif()
  endforeach()
  foreach(flag IN LISTS P_FLAGS)
    if(C_${flag})
      list(APPEND list ${flag})
    endif()
  endforeach()
  set(${var} "${list}" PARENT_SCOPE)
endfunction()
