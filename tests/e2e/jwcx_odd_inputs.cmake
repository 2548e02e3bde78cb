# Inputs that are no drawing, each past the size that loads on two threads:
# blank lines of every kind, comment lines, one long line, NUL bytes, lines
# of nothing but blanks. stat, reemit (both ways) and svg read them to the
# end and tell the same line count. Native builds (bash).
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
foreach(case crlf lf cr hash line nul blanks)
  add_test(NAME jwcx_odd_inputs.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_odd_inputs/check.sh ${case}
                   ${CMAKE_BINARY_DIR}/e2e-jwcx-odd-inputs/${case})
  set_tests_properties(jwcx_odd_inputs.${case} PROPERTIES ENVIRONMENT "JWCX=$<TARGET_FILE:jwcx>" LABELS jwcx)
endforeach()
