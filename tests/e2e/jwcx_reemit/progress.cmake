# A file of more than 100,000 entities shows its phases on a terminal and
# stays silent without one; the answer is the same either way. Sent while it
# loads, it counts the entities sent; loaded whole first (with polylines), it
# counts the entities loaded and then the sending in percent.
cmake_minimum_required(VERSION 3.25)
find_program(SCRIPT script)
if(NOT SCRIPT)
  message("SKIP: no 'script' program here to give jwcx a terminal")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPEAT "0 0 1 1\r\n" 100001 lines)
file(WRITE "${WORK}/big.txt" "lg1\r\n${lines}")

execute_process(COMMAND ${PROGRAM} reemit "${WORK}/big.txt" "${WORK}/quiet.txt"
                RESULT_VARIABLE rc ERROR_VARIABLE stderr)
if(NOT rc EQUAL 0 OR NOT stderr STREQUAL "")
  message(FATAL_ERROR "without a terminal: exit ${rc}, stderr '${stderr}'")
endif()

foreach(way "while loading" "polylines")
  if(way STREQUAL "polylines")
    set(option "--polylines ")
    set(out "${WORK}/shown-polylines.txt")
    set(phases "loading " "loaded 100001 entities" "sending 100%" "sent " "writing " "wrote ")
  else()
    set(option "")
    set(out "${WORK}/shown.txt")
    set(phases "loading and sending " "sending: 100000 entities" "sent " "writing " "wrote ")
  endif()
  execute_process(COMMAND ${SCRIPT} -qec "'${PROGRAM}' reemit ${option}'${WORK}/big.txt' '${out}'" /dev/null
                  RESULT_VARIABLE rc OUTPUT_VARIABLE terminal)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${way}, on a terminal: exit ${rc}\n${terminal}")
  endif()
  foreach(phase IN LISTS phases)
    if(NOT terminal MATCHES "${phase}")
      message(FATAL_ERROR "${way}: no '${phase}' on the terminal:\n${terminal}")
    endif()
  endforeach()
endforeach()

file(READ "${WORK}/quiet.txt" quiet HEX)
file(READ "${WORK}/shown.txt" shown HEX)
if(NOT quiet STREQUAL shown)
  message(FATAL_ERROR "the answer depends on the terminal")
endif()
