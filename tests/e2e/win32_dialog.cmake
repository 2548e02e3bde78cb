# The native dialog under Wine on a virtual X screen, driven by real key
# presses. Only the 64-bit build runs here (this kernel runs no 32-bit code).
# Each scenario file is one test; the scenarios share one Wine prefix and run
# one at a time. Artifacts (screenshots, the files the tool left, Wine's log)
# stay in e2e-win32/<scenario>/ under the build folder.
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  file(GLOB t638_dialog_scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/win32/scenarios/*.sh)
  foreach(scenario ${t638_dialog_scenarios})
    get_filename_component(name ${scenario} NAME_WE)
    add_test(NAME win32_dialog.${name}
             COMMAND env T638_EXE=$<TARGET_FILE:t638>
                         T638_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures/win32
                         T638_E2E_WORK=${CMAKE_BINARY_DIR}/e2e-win32
                     bash ${scenario})
    set_tests_properties(win32_dialog.${name} PROPERTIES
                         RESOURCE_LOCK t638_win32_dialog TIMEOUT 240 LABELS win32_dialog)
  endforeach()
endif()
