# jwcx reemit, svg -o, hostfile -o and run --out ended by SIGINT, SIGTERM,
# SIGHUP or SIGKILL at chosen moments of writing their output: the signal is
# delivered by strace at a given system call, so each moment is the same on
# every run. Native builds only (bash, strace).
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
foreach(case reemit svg hostfile run)
  add_test(NAME jwcx_interrupted.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_interrupted/check.sh ${case}
                   ${CMAKE_BINARY_DIR}/e2e-jwcx-interrupted/${case})
  set_tests_properties(jwcx_interrupted.${case} PROPERTIES
                       ENVIRONMENT "JWCX=$<TARGET_FILE:jwcx>;TOOL=$<TARGET_FILE:harden_tool>"
                       SKIP_RETURN_CODE 77 LABELS jwcx)
endforeach()
