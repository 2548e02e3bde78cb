# jwcx check end to end: every answer the toolkit writes (each jwcx run and
# reemit answer, headless t638's, the dialog's fixtures) reads as the host
# reads commands; the few that a script writes on purpose with values out of
# range give exactly those findings; the host's own file is "no change".
set(jwcx_check_e2e ${CMAKE_CURRENT_LIST_DIR})

# jwcx_check_case(NAME FILE answer [EXCHANGE file] [RC n] [STDOUT regex] [STDERR regex])
function(jwcx_check_case name)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "FILE;EXCHANGE;RC;STDOUT;STDERR" "")
  set(opts "")
  t638_e2e_pass(opts KEYS RC STDOUT STDERR)
  set(args "check|{IN}")
  if(C_EXCHANGE)
    set(args "${args}|--exchange|${C_EXCHANGE}")
  endif()
  t638_e2e_case(jwcx_check.${name} PROGRAM jwcx ARGS "${args}" IN "${C_FILE}" LABELS jwcx ${opts})
endfunction()

set(clean_summary "^[^\n]*: (adds [^\n]* on [^\n]*|no change \\(hq\\))\n$")
file(GLOB toolkit_answers CONFIGURE_DEPENDS ${jwcx_check_e2e}/jwcx_run/*.answer ${jwcx_check_e2e}/jwcx_reemit/*.answer
     ${jwcx_check_e2e}/t638/*.answer ${jwcx_check_e2e}/../fixtures/win32/answer-*.txt)
# Scripts that ask for values out of the host's range on purpose, and what
# check says about them.
set(on_purpose_attributes "3: layer group 10 is out of range 0 to F[^\n]*\n[^\n]*:4: layer group FFFFFFFF is out of range")
set(on_purpose_buffer "2: unknown keyword 'ab\"'\n[^\n]*:3: unknown keyword 'c'\n[^\n]*:4: an empty line\n[^\n]*:8: unknown keyword 'x'\n$")
set(on_purpose_overrides "3: lc10 takes its RGB value, which is missing\n[^\n]*:17: point colour 10 is out of range[^\n]*\n$")
foreach(answer ${toolkit_answers})
  get_filename_component(base ${answer} NAME_WE)
  get_filename_component(dir ${answer} DIRECTORY)
  get_filename_component(dir ${dir} NAME)
  if(DEFINED on_purpose_${base})
    jwcx_check_case(${dir}.${base} FILE ${answer} RC 1 STDOUT "^[^\n]*:${on_purpose_${base}}")
  else()
    jwcx_check_case(${dir}.${base} FILE ${answer} STDOUT "${clean_summary}")
  endif()
endforeach()

# The host's file given back untouched is the command saying "no change",
# though its records are no commands; without --exchange they are findings.
jwcx_check_case(untouched FILE ${jwcx_check_e2e}/jwcx_read/sample.txt EXCHANGE ${jwcx_check_e2e}/jwcx_read/sample.txt
                STDOUT "^[^\n]*sample\\.txt: no change \\(the host's file, byte for byte\\)\n$")
jwcx_check_case(untouched_alone FILE ${jwcx_check_e2e}/jwcx_read/sample.txt RC 1
                STDOUT "sample\\.txt:1: 'file=' is a record of the host's file, not a command\n")
# The encoding the host expects: its own file's.
jwcx_check_case(ansi_for_utf8_host FILE ${jwcx_check_e2e}/jwcx_run/loaded_ansi.answer
                EXCHANGE ${jwcx_check_e2e}/jwcx_run/host_utf8.txt RC 1
                STDOUT "^[^\n]*:1: the ANSI code page, but the host's file was UTF-8: answer in UTF-8 with a byte-order mark\n$")
jwcx_check_case(utf8_for_ansi_host FILE ${jwcx_check_e2e}/jwcx_run/loaded_utf8.answer
                EXCHANGE ${jwcx_check_e2e}/jwcx_run/host_ansi.txt RC 1
                STDOUT "^[^\n]*:1: UTF-8, but the host's file was in the ANSI code page: answer in the ANSI code page\n$")
jwcx_check_case(matching_encoding FILE ${jwcx_check_e2e}/jwcx_run/loaded_utf8.answer
                EXCHANGE ${jwcx_check_e2e}/jwcx_run/host_utf8.txt STDOUT "${clean_summary}")
# Usage and files.
jwcx_check_case(missing FILE ${jwcx_check_e2e}/jwcx_run/no_such.answer RC 2 STDERR "^jwcx check: [^\n]*no_such\\.answer: no such file\n$")
jwcx_check_case(folder FILE ${jwcx_check_e2e}/jwcx_run RC 2 STDERR "^jwcx check: [^\n]*: not a file\n$")
t638_e2e_case(jwcx_check.usage PROGRAM jwcx ARGS "check" RC 2 STDERR "^jwcx check: expected one answer file\n" LABELS jwcx)
