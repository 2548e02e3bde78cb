# Installs a built tree into a scratch prefix, checks what was installed,
# builds each example against it as a user would and runs it on every
# sample: each sample folder holds the host's JWC_TEMP.TXT, answer.txt, the
# exchange file as it must be afterwards, and the example's settings NAME.dat
# when it reads any (a sample without them must fail and leave the file alone).
#
# -DTREE= the build tree  -DWORK= scratch folder  -DEXAMPLES= names, comma-separated
# -DEXAMPLES_DIR= examples/  -DPUBLIC= include/jw of the sources  [-DTOOLCHAIN=]  [-DEMU=]  [-DRUN=ON]
# [-DPKGCONFIG=ON: also build and run the examples through pkg-config with -DCXX=]
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)

set(prefix ${WORK}/prefix)
install_tree(${TREE} ${prefix})
if(NOT EXISTS ${prefix})
  return()
endif()

# What the package holds: the public headers and no others, the libraries,
# the CMake and pkg-config files, both programs.
file(GLOB_RECURSE public RELATIVE ${PUBLIC} ${PUBLIC}/*)
file(GLOB_RECURSE installed RELATIVE ${prefix}/include/jw ${prefix}/include/*)
list(SORT public)
list(SORT installed)
if(NOT public STREQUAL installed)
  message(FATAL_ERROR "installed headers: ${installed}\npublic headers: ${public}")
endif()

# They hold the API and nothing else: a friend is a class of the API, and no
# header names a test. The API's classes are those the headers outside
# detail/ define at namespace level; detail/ is internal by its name.
set(api_classes "")
foreach(header ${installed})
  file(STRINGS ${prefix}/include/jw/${header} lines)
  if(NOT header MATCHES "^detail/")
    foreach(line IN LISTS lines)
      if(line MATCHES "^(class|struct) +([A-Za-z_][A-Za-z0-9_]*)( final)? *[:{]")
        list(APPEND api_classes ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endif()
endforeach()
foreach(header ${installed})
  file(READ ${prefix}/include/jw/${header} text)
  # Each declaration up to its semicolon, which CMake's lists cannot hold.
  string(REGEX MATCHALL "friend[^;]*" friends "${text}")
  foreach(friend IN LISTS friends)
    if(NOT friend MATCHES "^friend +(class|struct) +([A-Za-z_][A-Za-z0-9_]*) *$")
      message(FATAL_ERROR "${header}: a friend that is not a class of the API: ${friend}")
    endif()
    if(NOT CMAKE_MATCH_2 IN_LIST api_classes)
      message(FATAL_ERROR "${header}: friend ${CMAKE_MATCH_2} is not a class of the API (${api_classes})")
    endif()
  endforeach()
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "[^a-z]tests?[^a-z]")
    message(FATAL_ERROR "${header} names a test")
  endif()
endforeach()

set(exe "")
if(TOOLCHAIN)
  set(exe .exe)
endif()
foreach(file bin/jwcx${exe} bin/t638${exe} lib/libjw_command.a lib/libjw_host.a lib/libjw_exchange.a
             lib/libjw_platform.a lib/libjw_util.a
             lib/cmake/jw/jwConfig.cmake lib/cmake/jw/jwConfigVersion.cmake lib/cmake/jw/jwTargets.cmake
             lib/pkgconfig/jw.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Our own build settings (warnings, sanitizers, static linking) stay ours.
file(READ ${prefix}/lib/cmake/jw/jwTargets.cmake targets)
if(targets MATCHES "INTERFACE_(COMPILE|LINK)_OPTIONS")
  message(FATAL_ERROR "the package passes build options on to its users:\n${targets}")
endif()

string(REPLACE "," ";" EXAMPLES "${EXAMPLES}")
set(programs "")
foreach(name ${EXAMPLES})
  build_against(${EXAMPLES_DIR}/${name} ${WORK}/${name} ${prefix} TOOLCHAIN ${TOOLCHAIN})
  list(APPEND programs ${WORK}/${name}/${name}${exe})
endforeach()

# A project for Windows pointed at this Linux prefix is refused when it is
# configured, and says which package it needs.
list(GET EXAMPLES 0 first)
if(NOT TOOLCHAIN AND EXISTS ${EXAMPLES_DIR}/../cmake/mingw-x86_64.cmake)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLES_DIR}/${first} -B ${WORK}/${first}-wrong -G Ninja
                          -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_TOOLCHAIN_FILE=${EXAMPLES_DIR}/../cmake/mingw-x86_64.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0 OR NOT out MATCHES "built for Linux, and the project is for Windows")
    message(FATAL_ERROR "a Windows project took the Linux package (${rc}):\n${out}")
  endif()
endif()

if(PKGCONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  execute_process(COMMAND pkg-config --cflags --libs jw RESULT_VARIABLE rc OUTPUT_VARIABLE flags
                  ERROR_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs jw: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(name ${EXAMPLES})
    file(MAKE_DIRECTORY ${WORK}/pkg-config/${name})
    step("building ${name} through pkg-config"
         ${CXX} -std=c++20 -O2 ${EXAMPLES_DIR}/${name}/${name}.cpp ${flags} -o ${WORK}/pkg-config/${name}/${name})
    list(APPEND programs ${WORK}/pkg-config/${name}/${name})
  endforeach()
endif()

if(NOT RUN)
  return()
endif()
foreach(program ${programs})
  get_filename_component(program_name ${program} NAME)
  get_filename_component(name ${program} NAME_WE)
  file(GLOB samples LIST_DIRECTORIES true ${EXAMPLES_DIR}/${name}/samples/*)
  file(GLOB settings ${EXAMPLES_DIR}/${name}/samples/*/${name}.dat)
  foreach(sample ${samples})
    get_filename_component(case ${sample} NAME)
    set(run ${WORK}/run/${name}/${case})
    file(REMOVE_RECURSE ${run})
    file(MAKE_DIRECTORY ${run})
    # The host puts the command in a folder of its own and its file beside it.
    file(COPY ${program} ${sample}/JWC_TEMP.TXT DESTINATION ${run})
    set(want_rc 0)
    if(EXISTS ${sample}/${name}.dat)
      file(COPY ${sample}/${name}.dat DESTINATION ${run})
    elseif(settings)
      set(want_rc 1)
    endif()
    execute_process(COMMAND ${EMU} ${run}/${program_name} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL want_rc)
      message(FATAL_ERROR "${program} on ${case}: exit status ${rc}, expected ${want_rc}:\n${out}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${run}/JWC_TEMP.TXT ${sample}/answer.txt
                    RESULT_VARIABLE differ)
    if(differ)
      file(READ ${run}/JWC_TEMP.TXT got)
      file(READ ${sample}/answer.txt want)
      message(FATAL_ERROR "${program} on ${case}: the answer differs\n--- got\n${got}\n--- expected\n${want}")
    endif()
    message(STATUS "${name}/${case}: ${program} answered as expected")
  endforeach()
endforeach()
