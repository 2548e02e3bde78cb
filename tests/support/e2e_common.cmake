# Shared by the check scripts of end-to-end cases (cmake -P).
cmake_minimum_required(VERSION 3.25)

# A path as the program sees it: Wine maps the Unix root to drive Z:.
function(e2e_host_path var path)
  if(EMU)
    set(${var} "Z:${path}" PARENT_SCOPE)
  else()
    set(${var} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# True in var when the two files hold the same bytes.
function(e2e_same_bytes var file reference)
  file(READ "${file}" got HEX)
  file(READ "${reference}" want HEX)
  if(got STREQUAL want)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
