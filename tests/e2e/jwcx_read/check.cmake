# One jwcx dump / lint / stat case (see jwcx_read.cmake): runs the command on
# a file and checks the exit status and the output.
cmake_minimum_required(VERSION 3.25)

# Wine sees the Unix root as drive Z:.
set(path "${FILE}")
if(EMU)
  set(path "Z:${FILE}")
endif()
execute_process(COMMAND ${EMU} ${JWCX} ${CMD} ${path}
                RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
# Windows consoles end lines with CR LF.
string(REPLACE "\r\n" "\n" stdout "${stdout}")
string(REPLACE "\r\n" "\n" stderr "${stderr}")
set(context "jwcx ${CMD} ${path}\nexit ${rc}\nstdout: ${stdout}\nstderr: ${stderr}")
if(NOT rc STREQUAL "${RC}")
  message(FATAL_ERROR "expected exit ${RC}\n${context}")
endif()

if(STDERR)
  if(NOT stderr MATCHES "${STDERR}")
    message(FATAL_ERROR "standard error does not match '${STDERR}'\n${context}")
  endif()
elseif(NOT stderr STREQUAL "")
  message(FATAL_ERROR "standard error should be empty\n${context}")
endif()

if(EXPECT)
  file(READ "${EXPECT}" want)
  string(REPLACE "{FILE}" "${path}" want "${want}")
  if(NOT stdout STREQUAL want)
    message(FATAL_ERROR "output differs from ${EXPECT}\n${context}")
  endif()
elseif(STDOUT)
  if(NOT stdout MATCHES "${STDOUT}")
    message(FATAL_ERROR "standard output does not match '${STDOUT}'\n${context}")
  endif()
elseif(NOT stdout STREQUAL "")
  message(FATAL_ERROR "standard output should be empty\n${context}")
endif()

# A dump must be one well-formed JSON document with every entity array.
if(CMD STREQUAL "dump" AND rc STREQUAL "0")
  foreach(key EntNo EntLine EntCirc EntArc EntText EntPnt EntMark EntDim EntBlk EntSld2 EntSld3 EntSld4
              EntSldC EntSldE EntSldO EntSldG)
    string(JSON n ERROR_VARIABLE err LENGTH "${stdout}" ${key})
    if(err)
      message(FATAL_ERROR "the dump is no JSON document with ${key}: ${err}\n${context}")
    endif()
  endforeach()
endif()
