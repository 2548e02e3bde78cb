# The toolkit as an installable package: find_package(jw CONFIG) gives
# jw::exchange (with jw::platform and jw::util), jw::host (the answer reader
# and the host-file writer) and jw::command (the layer for writing external
# commands over the exchange object); pkg-config gives "jw".
# Only include/jw is installed; the internals under src/ stay behind.
include(CMakePackageConfigHelpers)

set(T638_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/jw)

install(TARGETS jw_util jw_platform jw_exchange jw_host jw_command EXPORT jwTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/jw DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT jwTargets NAMESPACE jw:: DESTINATION ${T638_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/jwConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/jwConfig.cmake INSTALL_DESTINATION ${T638_CMAKE_DIR})
# The API may still change between major versions.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/jwConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/jwConfig.cmake ${PROJECT_BINARY_DIR}/package/jwConfigVersion.cmake
        DESTINATION ${T638_CMAKE_DIR})

# pkg-config: the prefix is found from the file's own place, so that
# `cmake --install --prefix` anywhere gives a working file.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(T638_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(T638_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(T638_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(T638_PC_PREFIX "\${pcfiledir}/${up}")
  set(T638_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(T638_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(T638_PC_SYSTEM_LIBS "")
if(WIN32)
  set(T638_PC_SYSTEM_LIBS " -luser32")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/jw.pc.in ${PROJECT_BINARY_DIR}/package/jw.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/jw.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The MinGW toolchain files, so that a command in a folder of its own builds
# for Windows against the package alone (wine-run runs its tests under Wine).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake ${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake
        DESTINATION ${T638_CMAKE_DIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/wine-run DESTINATION ${T638_CMAKE_DIR})

# The programs: jwcx, and t638 (headless here, with its dialog on Windows);
# not in a package-only build (T638_PACKAGE_ONLY).
if(TARGET jwcx)
  install(TARGETS jwcx t638 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
