# The warnings every target of ours compiles with. Linked privately and only
# in the build tree, so that nothing installed forces them on its users.
option(T638_WERROR "Make every warning an error" OFF)

add_library(t638_warnings INTERFACE)
target_compile_options(t638_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  $<$<BOOL:${T638_WERROR}>:-Werror>)

function(t638_warnings target)
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:t638_warnings>)
endfunction()
