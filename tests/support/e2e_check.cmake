# One end-to-end case (see e2e.cmake): runs PROGRAM in the fresh folder WORK
# and checks its exit status, its output and the files it left there.
#
#   ARGS         the arguments, '|'-separated; {IN}, {OUT}, {SCRIPT} and {WORK}
#                stand for the paths as the program sees them
#   IN           the input file; with IN_PLACE a copy of it in WORK, which is
#                then also the answer
#   SCRIPT       a further input file; STDIN a file for standard input
#   OUT          the answer's name in WORK (answer.txt)
#   BEFORE       text the answer file holds before the run
#   NODE         the answer is a node made here: null (takes every write),
#                full (refuses every write), fifo (read by a second process)
#   LOCK         WORK is immutable while the program runs: no file can be
#                made or renamed in it; one already there can be written
#   RC           the exit status (0)
#   EXPECT       the answer, byte for byte
#   STDOUT       a regular expression, or STDOUT_FILE the whole output ({FILE}
#                there stands for IN as the program sees it); otherwise none
#   STDERR       a regular expression; otherwise no message; with ONE_LINE the
#                message is one line
#   JSON_KEYS    standard output is one JSON document with these keys ('|')
#
# Whatever the outcome, WORK holds afterwards what it held before (the
# answer given by BEFORE, the copy of IN) plus the answer when EXPECT is
# given, and nothing else; a node is never replaced or deleted.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_common.cmake)

# A folder an earlier run left immutable cannot be removed until it is not.
execute_process(COMMAND chattr -i "${WORK}" OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${WORK}" "${WORK}.fifo-read")
file(MAKE_DIRECTORY "${WORK}")
if(NOT DEFINED RC)
  set(RC 0)
endif()

set(in "${IN}")
if(IN_PLACE)
  get_filename_component(base "${IN}" NAME)
  file(COPY "${IN}" DESTINATION "${WORK}")
  set(in "${WORK}/${base}")
  set(OUT "${base}")
elseif(NOT OUT)
  set(OUT answer.txt)
endif()
set(out "${WORK}/${OUT}")
if(BEFORE)
  file(WRITE "${out}" "${BEFORE}")
endif()

# What the folder holds, name and bytes, leaving out the name given after var.
function(folder_state var)
  file(GLOB names RELATIVE "${WORK}" "${WORK}/*")
  set(state "")
  foreach(name ${names})
    if(name STREQUAL "${ARGN}")
      continue()
    elseif(IS_DIRECTORY "${WORK}/${name}")
      string(APPEND state "${name}/ ")
    else()
      file(READ "${WORK}/${name}" bytes HEX)
      string(APPEND state "${name}:${bytes} ")
    endif()
  endforeach()
  set(${var} "${state}" PARENT_SCOPE)
endfunction()
folder_state(before)
folder_state(before_beside_answer "${OUT}")

set(node_kind "")
if(NODE)
  if(NODE STREQUAL "fifo")
    execute_process(COMMAND mkfifo "${out}" RESULT_VARIABLE made ERROR_VARIABLE why)
  else()
    if(NODE STREQUAL "null")
      set(minor 3)
    else()
      set(minor 7)
    endif()
    execute_process(COMMAND mknod "${out}" c 1 ${minor} RESULT_VARIABLE made ERROR_VARIABLE why)
  endif()
  if(NOT made EQUAL 0)
    message("SKIP: cannot make a ${NODE} node here: ${why}")
    return()
  endif()
  execute_process(COMMAND stat -c %F:%t:%T "${out}" OUTPUT_VARIABLE node_kind)
endif()

if(LOCK)
  execute_process(COMMAND chattr +i "${WORK}" RESULT_VARIABLE locked ERROR_VARIABLE why)
  if(NOT locked EQUAL 0)
    message("SKIP: cannot mark a folder immutable here: ${why}")
    return()
  endif()
endif()

e2e_host_path(in_arg "${in}")
e2e_host_path(out_arg "${out}")
e2e_host_path(script_arg "${SCRIPT}")
e2e_host_path(work_arg "${WORK}")
string(REPLACE "|" ";" args "${ARGS}")
list(TRANSFORM args REPLACE "{IN}" "${in_arg}")
list(TRANSFORM args REPLACE "{OUT}" "${out_arg}")
list(TRANSFORM args REPLACE "{SCRIPT}" "${script_arg}")
list(TRANSFORM args REPLACE "{WORK}" "${work_arg}")

set(input "")
if(STDIN)
  set(input INPUT_FILE "${STDIN}")
endif()
if(NODE STREQUAL "fifo")
  # The reader runs beside the program and keeps what it read outside the
  # folder (a file, since output variables lose carriage returns).
  # Bounded: a writer that never opens the FIFO must not hang the test.
  execute_process(COMMAND ${EMU} ${PROGRAM} ${args} ${input} COMMAND cat "${out}" WORKING_DIRECTORY "${WORK}"
                  TIMEOUT 120 RESULTS_VARIABLE both OUTPUT_FILE "${WORK}.fifo-read" ERROR_VARIABLE stderr)
  list(GET both 0 rc)
  set(stdout "")
else()
  # Run in the work folder: a name without a folder (NUL) puts nothing elsewhere.
  execute_process(COMMAND ${EMU} ${PROGRAM} ${args} ${input} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
endif()
if(LOCK)
  execute_process(COMMAND chattr -i "${WORK}")
endif()
# Windows consoles end lines with CR LF.
string(REPLACE "\r\n" "\n" stdout "${stdout}")
string(REPLACE "\r\n" "\n" stderr "${stderr}")
get_filename_component(program_name "${PROGRAM}" NAME)
set(context "${program_name} ${args}\nexit ${rc}\nstdout: ${stdout}\nstderr: ${stderr}")

if(NOT rc STREQUAL "${RC}")
  message(FATAL_ERROR "expected exit ${RC}\n${context}")
endif()

if(STDERR)
  if(NOT stderr MATCHES "${STDERR}")
    message(FATAL_ERROR "standard error does not match '${STDERR}'\n${context}")
  endif()
  string(REGEX MATCHALL "\n" breaks "${stderr}")
  list(LENGTH breaks nbreaks)
  if(ONE_LINE AND NOT nbreaks EQUAL 1)
    message(FATAL_ERROR "expected exactly one line on standard error\n${context}")
  endif()
elseif(NOT stderr STREQUAL "")
  message(FATAL_ERROR "standard error should be empty\n${context}")
endif()

if(STDOUT_FILE)
  file(READ "${STDOUT_FILE}" want)
  string(REPLACE "{FILE}" "${in_arg}" want "${want}")
  if(NOT stdout STREQUAL want)
    message(FATAL_ERROR "output differs from ${STDOUT_FILE}\n${context}")
  endif()
elseif(STDOUT)
  if(NOT stdout MATCHES "${STDOUT}")
    message(FATAL_ERROR "standard output does not match '${STDOUT}'\n${context}")
  endif()
elseif(NOT stdout STREQUAL "")
  message(FATAL_ERROR "standard output should be empty\n${context}")
endif()

if(JSON_KEYS)
  string(REPLACE "|" ";" keys "${JSON_KEYS}")
  foreach(key ${keys})
    string(JSON n ERROR_VARIABLE err LENGTH "${stdout}" ${key})
    if(err)
      message(FATAL_ERROR "the output is no JSON document with ${key}: ${err}\n${context}")
    endif()
  endforeach()
endif()

if(NODE)
  # Written or not, the node is still there, of its kind, with nothing beside it.
  execute_process(COMMAND stat -c %F:%t:%T "${out}" OUTPUT_VARIABLE kind_after)
  file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
  if(NOT kind_after STREQUAL node_kind OR NOT left STREQUAL "${OUT}")
    message(FATAL_ERROR "the ${NODE} node was replaced or deleted (now '${kind_after}', folder: ${left})\n${context}")
  endif()
  if(EXPECT)
    e2e_same_bytes(same "${WORK}.fifo-read" "${EXPECT}")
    if(NOT same)
      file(READ "${WORK}.fifo-read" got)
      message(FATAL_ERROR "the reader got something else than ${EXPECT}:\n${got}\n${context}")
    endif()
  endif()
  return()
endif()

if(EXPECT)
  if(NOT EXISTS "${out}")
    message(FATAL_ERROR "no answer written\n${context}")
  endif()
  e2e_same_bytes(same "${out}" "${EXPECT}")
  if(NOT same)
    file(READ "${out}" got)
    message(FATAL_ERROR "answer differs from ${EXPECT}:\n${got}\n${context}")
  endif()
  # Beside the answer, the folder holds what it held before.
  set(before "${before_beside_answer}")
  folder_state(after "${OUT}")
else()
  folder_state(after)
endif()
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the folder changed beyond the answer:\n  before: ${before}\n  after:  ${after}\n${context}")
endif()
