# One marks round trip (see jwcx_reemit.cmake): jwcx reemit, then jwcx dump of
# the answer. EXPECT lists, in storing order, each entity read back as
# kind:marks (the attribute bits of its z lines; a dimension's and its line's
# together).
include(${CMAKE_CURRENT_LIST_DIR}/../../support/e2e_common.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(out "${WORK}/answer.txt")
e2e_host_path(in_arg "${IN}")
e2e_host_path(out_arg "${out}")

string(REPLACE "|" ";" opts "${OPTS}")
execute_process(COMMAND ${EMU} ${PROGRAM} reemit ${in_arg} ${out_arg} ${opts}
                RESULT_VARIABLE rc ERROR_VARIABLE stderr)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "jwcx reemit ${opts}: exit ${rc}\n${stderr}")
endif()
execute_process(COMMAND ${EMU} ${PROGRAM} dump ${out_arg}
                RESULT_VARIABLE rc OUTPUT_VARIABLE json ERROR_VARIABLE stderr)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "jwcx dump of the answer: exit ${rc}\n${stderr}")
endif()

set(kinds line circle arc text point mark dim block sld2 sld3 sld4 sldc slde sldo sldg)
set(arrays EntLine EntCirc EntArc EntText EntPnt EntMark EntDim EntBlk EntSld2 EntSld3 EntSld4 EntSldC EntSldE
           EntSldO EntSldG)
set(got "")
string(JSON n LENGTH "${json}" EntNo)
if(n GREATER 0)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON yn GET "${json}" EntNo ${i} yn)
    string(JSON no GET "${json}" EntNo ${i} no)
    math(EXPR k "${yn} - 1")
    list(GET kinds ${k} kind)
    list(GET arrays ${k} array)
    string(JSON marks GET "${json}" ${array} ${no} att Attr)
    if(kind STREQUAL "dim")
      string(JSON line_marks GET "${json}" ${array} ${no} lin att Attr)
      math(EXPR marks "${marks} | ${line_marks}")
    endif()
    list(APPEND got "${kind}:${marks}")
  endforeach()
endif()
string(REPLACE ";" " " got "${got}")
if(NOT got STREQUAL EXPECT)
  file(READ "${out}" answer)
  message(FATAL_ERROR "read back:\n  ${got}\nexpected:\n  ${EXPECT}\nanswer:\n${answer}")
endif()
