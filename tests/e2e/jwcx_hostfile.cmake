# jwcx hostfile end to end: dump, hostfile and dump again give the same JSON
# on every exchange file among the fixtures (from the whole dump and from
# --brief) and on the reader's fuzz corpus; each encoding; JSON that is no
# state, and states no file holds. Native builds (bash).
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
set(fx ${CMAKE_CURRENT_LIST_DIR}/../fixtures)
file(GLOB hostfile_fixtures CONFIGURE_DEPENDS ${fx}/app/*.txt ${fx}/reader/*.txt ${fx}/store/*.txt ${fx}/win32/host-*.txt
     ${CMAKE_CURRENT_LIST_DIR}/../preview/fixtures/*.txt ${CMAKE_CURRENT_LIST_DIR}/jwcx_read/*.txt
     ${CMAKE_CURRENT_LIST_DIR}/jwcx_run/host_*.txt ${CMAKE_CURRENT_LIST_DIR}/t638/host.txt
     ${CMAKE_CURRENT_LIST_DIR}/../../examples/*.TXT ${CMAKE_CURRENT_LIST_DIR}/../../examples/*.txt)
# The reader's fuzz corpus, and what the fuzzer found since.
file(GLOB hostfile_corpus CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/corpus/reader/* ${PROJECT_SOURCE_DIR}/fuzz/regressions/reader/*)
foreach(case roundtrip corpus encodings errors)
  set(files "")
  if(case STREQUAL "roundtrip")
    set(files ${hostfile_fixtures})
  elseif(case STREQUAL "corpus")
    set(files ${hostfile_corpus})
  elseif(case STREQUAL "encodings")
    set(files ${CMAKE_CURRENT_LIST_DIR}/jwcx_run/host_utf8.txt)
  endif()
  add_test(NAME jwcx_hostfile.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_hostfile/check.sh ${case} ${CMAKE_BINARY_DIR}/e2e-jwcx-hostfile/${case}
                   ${files})
  set_tests_properties(jwcx_hostfile.${case} PROPERTIES
                       ENVIRONMENT "JWCX=$<TARGET_FILE:jwcx>" LABELS jwcx)
endforeach()
