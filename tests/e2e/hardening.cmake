# Hardening: the files the programs write under injected faults (full disk,
# read-only files, missing folders, a crash between writing and renaming),
# hostile and huge inputs with bounds on memory, and valgrind's memcheck.
# Native POSIX builds only: the faults are made with tmpfs, chmod and kill.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()

set(hardening_dir ${CMAKE_CURRENT_LIST_DIR}/hardening)
add_executable(harden_tool ${hardening_dir}/harden_tool.cpp)
target_link_libraries(harden_tool PRIVATE jw_exchange)
t638_warnings(harden_tool)
target_include_directories(harden_tool PRIVATE ${PROJECT_SOURCE_DIR}/bench)

# Sanitizer builds run the hostile inputs at a tenth of their size (ASan's
# shadow memory and quarantine would make a memory bound meaningless there).
if(T638_SANITIZE)
  set(hardening_scale 0.1)
  set(hardening_rss_check 0)
  set(hardening_sanitized 1)
else()
  set(hardening_scale 1)
  set(hardening_rss_check 1)
  set(hardening_sanitized 0)
endif()

set(hardening_env
    T638=$<TARGET_FILE:t638> JWCX=$<TARGET_FILE:jwcx> TOOL=$<TARGET_FILE:harden_tool>
    HOST=${CMAKE_CURRENT_LIST_DIR}/t638/host.txt SCALE=${hardening_scale} RSS_CHECK=${hardening_rss_check}
    SANITIZED=${hardening_sanitized})

# Exit status 77: the case cannot run here (no tmpfs mount, no mknod, no
# other user, no private mount namespace, or a sanitizer build for memory limits).
set(hardening_fault_cases
    answer_full_disk answer_read_only answer_missing_folder answer_is_folder
    settings_full_disk settings_read_only run_answer_full_disk reemit_in_place_full_disk
    crash_between_write_and_rename crash_while_writing
    settings_is_a_device run_answer_fifo_reader_leaves answer_to_dev_stdout
    folder_refuses_new_files answer_in_place_full_disk out_of_memory)
foreach(case ${hardening_fault_cases})
  add_test(NAME hardening.fault.${case}
           COMMAND bash ${hardening_dir}/fault.sh ${case} ${CMAKE_BINARY_DIR}/e2e-hardening/fault-${case})
  set_tests_properties(hardening.fault.${case} PROPERTIES
                       ENVIRONMENT "${hardening_env}" SKIP_RETURN_CODE 77 LABELS hardening)
endforeach()

set(hardening_hostile_cases one_line many_fields polylines msg_without_lines every_byte utf16_broken
    settings_million_items control_characters)
foreach(case ${hardening_hostile_cases})
  add_test(NAME hardening.hostile.${case}
           COMMAND bash ${hardening_dir}/hostile.sh ${case} ${CMAKE_BINARY_DIR}/e2e-hardening/hostile-${case})
  set_tests_properties(hardening.hostile.${case} PROPERTIES ENVIRONMENT "${hardening_env}" LABELS hardening)
endforeach()
# The big ones must not run side by side with each other on a small machine.
set_tests_properties(hardening.hostile.one_line hardening.hostile.polylines hardening.hostile.settings_million_items
                     hardening.fault.crash_while_writing hardening.fault.out_of_memory
                     PROPERTIES RESOURCE_LOCK hardening_memory)

# valgrind on one headless t638 run and one jwcx reemit run (not under ASan,
# whose runtime valgrind cannot host).
find_program(HARDENING_VALGRIND valgrind)
if(HARDENING_VALGRIND AND NOT T638_SANITIZE)
  add_test(NAME hardening.memcheck
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/memcheck $<TARGET_FILE:t638> $<TARGET_FILE:jwcx>
                   ${CMAKE_BINARY_DIR}/e2e-hardening/memcheck)
  set_tests_properties(hardening.memcheck PROPERTIES LABELS hardening)
endif()

# Under the sanitizers a finding must never pass for an expected failure: the
# end-to-end tests accept exit status 1 or 2 in places, which is also what
# ASan and UBSan exit with by default. Give them a status of their own for
# every test of this folder, once all of them are defined.
if(T638_SANITIZE)
  function(hardening_sanitizer_status)
    get_property(tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
    foreach(t ${tests})
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
                   "ASAN_OPTIONS=exitcode=86:abort_on_error=0" "UBSAN_OPTIONS=exitcode=86:print_stacktrace=1")
    endforeach()
  endfunction()
  cmake_language(DEFER CALL hardening_sanitizer_status)
endif()
