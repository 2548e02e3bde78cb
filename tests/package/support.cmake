# Helpers of the package checks, run in script mode.

# step(WHAT COMMAND...): runs the command and stops the check when it fails,
# with its output.
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endfunction()

# install_tree(TREE PREFIX): a fresh `cmake --install` of a built tree.
function(install_tree tree prefix)
  if(NOT EXISTS ${tree}/CMakeCache.txt)
    message("SKIP: ${tree} is not configured; build its preset first")
    return()
  endif()
  file(REMOVE_RECURSE ${prefix})
  step("cmake --install ${tree}" ${CMAKE_COMMAND} --install ${tree} --prefix ${prefix})
endfunction()

# build_against(SOURCE BINARY PREFIX [TOOLCHAIN file]): configures and builds a
# project that finds the package in PREFIX, as a user's project would, with
# every warning we know of made an error: the public headers must not warn in
# a strict project.
function(build_against source binary prefix)
  cmake_parse_arguments(B "" "TOOLCHAIN" "" ${ARGN})
  set(args -S ${source} -B ${binary} -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix}
      "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Werror")
  if(B_TOOLCHAIN)
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${B_TOOLCHAIN})
  endif()
  file(REMOVE_RECURSE ${binary})
  step("configuring ${source} against ${prefix}" ${CMAKE_COMMAND} ${args})
  step("building ${source}" ${CMAKE_COMMAND} --build ${binary})
endfunction()
