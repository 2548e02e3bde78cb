# End-to-end runs of the t638 program without a window: the command line,
# the files beside it and the exit statuses. Cross builds run it through the
# emulator (Wine).
set(t638_e2e_cases ok_default_paths cancel refused wrong_option help)
foreach(case ${t638_e2e_cases})
  add_test(NAME e2e_t638_${case}
           COMMAND ${CMAKE_COMMAND}
                   -DT638=$<TARGET_FILE:t638>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -DCASE=${case}
                   -DDATA=${CMAKE_CURRENT_SOURCE_DIR}/t638
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/t638_${case}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/t638/headless.cmake)
endforeach()
