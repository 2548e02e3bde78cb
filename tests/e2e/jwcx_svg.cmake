# jwcx svg end to end: standard output and files, escaping, CP932 input,
# answers, usage, unwritable outputs and hostile inputs. Native builds (the
# checks use bash, xmllint and chattr).
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
foreach(case stdout_and_file markup cp932 answer usage unwritable hostile)
  add_test(NAME jwcx_svg.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_svg/check.sh ${case} ${CMAKE_BINARY_DIR}/e2e-jwcx-svg/${case})
  set_tests_properties(jwcx_svg.${case} PROPERTIES
                       ENVIRONMENT "JWCX=$<TARGET_FILE:jwcx>;DATA=${CMAKE_CURRENT_LIST_DIR}/jwcx_svg"
                       SKIP_RETURN_CODE 77 LABELS jwcx)
endforeach()
