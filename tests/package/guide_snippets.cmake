# Every C++ snippet of the guide builds against the installed package: each
# ```cpp block becomes a program of its own (with an empty main when it has
# none) in a project that finds the package as a user's would.
#
# -DTREE= the build tree  -DWORK= scratch folder  -DGUIDE= docs/toolkit.md
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)

set(prefix ${WORK}/prefix)
install_tree(${TREE} ${prefix})
if(NOT EXISTS ${prefix})
  return()
endif()

set(project ${WORK}/snippets)
file(REMOVE_RECURSE ${project})
file(MAKE_DIRECTORY ${project})
# Line markers point a compiler message at the guide itself.
execute_process(COMMAND awk -v dir=${project} -v guide=${GUIDE} [[
  !inside && /^```cpp$/ { inside = 1; n++; f = dir "/snippet" n ".cpp"; printf "#line %d \"%s\"\n", NR + 1, guide > f; next }
  inside && /^```$/ { inside = 0; close(f); next }
  inside { print > f }
  END { if (inside) exit 2; print n + 0 }]] ${GUIDE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE n OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR n EQUAL 0)
  message(FATAL_ERROR "${GUIDE}: no complete ```cpp block found")
endif()
set(cmake "cmake_minimum_required(VERSION 3.25)\nproject(snippets LANGUAGES CXX)\nfind_package(jw 1.0 CONFIG REQUIRED)\n")
foreach(i RANGE 1 ${n})
  file(READ ${project}/snippet${i}.cpp code)
  set(sources snippet${i}.cpp)
  if(NOT code MATCHES "int main\\(")
    list(APPEND sources empty_main.cpp)
  endif()
  string(APPEND cmake "add_executable(snippet${i} ${sources})\ntarget_link_libraries(snippet${i} PRIVATE jw::command jw::host)\n")
endforeach()
file(WRITE ${project}/empty_main.cpp "int main() { return 0; }\n")
file(WRITE ${project}/CMakeLists.txt "${cmake}")
build_against(${project} ${WORK}/snippets-build ${prefix})
message(STATUS "${n} snippets of ${GUIDE} built")
