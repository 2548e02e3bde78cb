# jwcx host (the Linux build, from the linux preset's tree) running a small
# Windows command under Wine: the host's code page whatever the caller's
# locale, Windows exceptions by name and code with Wine's debugger kept
# away, and Wine's own processes left alone. Only in the 64-bit Windows
# build's suite; the runs share the dialog tests' Wine prefix and lock.
if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 8))
  return()
endif()
add_executable(host_probe ${CMAKE_CURRENT_LIST_DIR}/jwcx_host/probe.cpp)
target_link_libraries(host_probe PRIVATE jw_exchange)
t638_warnings(host_probe)
foreach(case code_page crashes)
  add_test(NAME jwcx_host_wine.${case}
           COMMAND env PROBE=$<TARGET_FILE:host_probe> JWCX_NATIVE=${PROJECT_SOURCE_DIR}/build/linux/tools/jwcx/jwcx
                   T638_E2E_WORK=${CMAKE_BINARY_DIR}/e2e-win32 DATA=${CMAKE_CURRENT_LIST_DIR}
                   bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_host/wine.sh ${case})
  set_tests_properties(jwcx_host_wine.${case} PROPERTIES RESOURCE_LOCK t638_win32_dialog TIMEOUT 300 LABELS jwcx
                       SKIP_REGULAR_EXPRESSION "SKIP: ")
endforeach()
