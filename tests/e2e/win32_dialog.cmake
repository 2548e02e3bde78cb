# The native dialog under Wine on a virtual X screen, driven by real key
# presses. Only the 64-bit build runs here (this kernel runs no 32-bit code).
# Each scenario file is one test. They share one Wine prefix, one screen and
# one lasting wineserver (the session fixture) and run one at a time.
# Artifacts (screenshots, the files the tool left, Wine's log) stay in
# e2e-win32/<scenario>/ under the build folder.
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(t638_dialog_env env T638_EXE=$<TARGET_FILE:t638>
                          T638_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures/win32
                          T638_E2E_WORK=${CMAKE_BINARY_DIR}/e2e-win32
                          JWCX_NATIVE=${PROJECT_SOURCE_DIR}/build/linux/tools/jwcx/jwcx)
  set(t638_dialog_dir ${CMAKE_CURRENT_LIST_DIR}/win32)

  add_test(NAME win32_dialog.session_start COMMAND ${t638_dialog_env} bash ${t638_dialog_dir}/session start)
  add_test(NAME win32_dialog.session_stop COMMAND ${t638_dialog_env} bash ${t638_dialog_dir}/session stop)
  set_tests_properties(win32_dialog.session_start PROPERTIES FIXTURES_SETUP t638_wine_screen)
  set_tests_properties(win32_dialog.session_stop PROPERTIES FIXTURES_CLEANUP t638_wine_screen)
  set_tests_properties(win32_dialog.session_start win32_dialog.session_stop PROPERTIES
                       RESOURCE_LOCK t638_win32_dialog TIMEOUT 240 LABELS win32_dialog)

  file(GLOB t638_dialog_scenarios CONFIGURE_DEPENDS ${t638_dialog_dir}/scenarios/*.sh)
  foreach(scenario ${t638_dialog_scenarios})
    get_filename_component(name ${scenario} NAME_WE)
    add_test(NAME win32_dialog.${name} COMMAND ${t638_dialog_env} bash ${scenario})
    set_tests_properties(win32_dialog.${name} PROPERTIES
                         FIXTURES_REQUIRED t638_wine_screen RESOURCE_LOCK t638_win32_dialog
                         TIMEOUT 240 LABELS win32_dialog SKIP_REGULAR_EXPRESSION "SKIP: ")
  endforeach()
endif()
