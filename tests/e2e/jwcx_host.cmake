# jwcx host end to end: headless t638 (OK, Cancel, --keep, a picture), the
# offset example, a command in awk, one that crashes, one that hangs, SIGINT
# and SIGTERM while a command runs, one whose answer check rejects, two
# overlapping runs, a run killed outright, a parent that ignores SIGCHLD,
# grandchildren left running, a deleted answer, a .exe under a stand-in for
# wine, and wrong usage; each time the folder's own JWC_TEMP.TXT comes back.
# Native (bash); Wine itself runs in jwcx_host_wine.cmake.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
# The offset example, built here from its source as it is built on the package.
add_executable(host_offset ${PROJECT_SOURCE_DIR}/examples/offset/offset.cpp)
target_link_libraries(host_offset PRIVATE jw_command)
foreach(case t638 offset awk crash hang signal rejected overlap killed sigchld left no_answer wine usage)
  add_test(NAME jwcx_host.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/jwcx_host/check.sh ${case} ${CMAKE_BINARY_DIR}/e2e-jwcx-host/${case})
  set_tests_properties(jwcx_host.${case} PROPERTIES LABELS jwcx ENVIRONMENT
    "JWCX=$<TARGET_FILE:jwcx>;T638=$<TARGET_FILE:t638>;OFFSET=$<TARGET_FILE:host_offset>;OFFSET_SAMPLES=${PROJECT_SOURCE_DIR}/examples/offset/samples;DATA=${CMAKE_CURRENT_LIST_DIR}")
endforeach()
