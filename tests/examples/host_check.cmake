# Builds one example against the installed package, natively and (with
# WINDOWS_TREE) for Windows, then runs host.sh on it.
#
# -DEXAMPLE= its name  -DEXAMPLES_DIR= examples/  -DNATIVE_TREE= a native build tree
# [-DWINDOWS_TREE= a Windows build tree -DTOOLCHAIN= its toolchain file]  -DWORK=  -DSCRIPT= host.sh
# -DCHECKER= examples_answer_check  -DDRAWS= its arguments after ANSWER EXCHANGE
include(${CMAKE_CURRENT_LIST_DIR}/../package/support.cmake)

foreach(program ${NATIVE_TREE}/tools/jwcx/jwcx ${CHECKER})
  if(NOT EXISTS ${program})
    message("SKIP: no ${program} (build the linux preset first)")
    return()
  endif()
endforeach()
install_tree(${NATIVE_TREE} ${WORK}/prefix)
if(NOT EXISTS ${WORK}/prefix)
  return()
endif()
build_against(${EXAMPLES_DIR}/${EXAMPLE} ${WORK}/native ${WORK}/prefix)
set(windows_program "")
if(WINDOWS_TREE)
  install_tree(${WINDOWS_TREE} ${WORK}/prefix-windows)
  build_against(${EXAMPLES_DIR}/${EXAMPLE} ${WORK}/windows ${WORK}/prefix-windows TOOLCHAIN ${TOOLCHAIN})
  set(windows_program ${WORK}/windows/${EXAMPLE}.exe)
endif()

execute_process(COMMAND env JWCX=${WORK}/prefix/bin/jwcx CHECKER=${CHECKER} "DRAWS=${DRAWS}"
                        NAME=${EXAMPLE} SAMPLES=${EXAMPLES_DIR}/${EXAMPLE}/samples
                        NATIVE=${WORK}/native/${EXAMPLE} WINDOWS=${windows_program} bash ${SCRIPT} ${WORK}/runs
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "host.sh ${EXAMPLE} failed (${rc})")
endif()
