# End-to-end runs of the t638 program without a window: the command line,
# the files beside it and the exit statuses. Cross builds run it through the
# emulator (Wine).
set(t638_e2e_cases ok_default_paths cancel refused wrong_option help)
foreach(case ${t638_e2e_cases})
  t638_e2e_case(e2e_t638_${case} PROGRAM t638 CHECK ${CMAKE_CURRENT_SOURCE_DIR}/t638/headless.cmake CASE ${case}
                DATA ${CMAKE_CURRENT_SOURCE_DIR}/t638)
endforeach()
