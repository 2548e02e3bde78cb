# jwcx reemit end to end: answers compared byte for byte with files checked
# by hand, wrong usage, unwritable answers, and progress on a terminal.
set(jwcx_reemit_dir ${CMAKE_CURRENT_LIST_DIR}/jwcx_reemit)

# jwcx_reemit_case(NAME IN fixture ARGS a|b|c [RC n] [EXPECT file] [STDERR regex] [STDOUT regex]
#                  [NO_ANSWER] [IN_PLACE])
# ARGS are '|'-separated; {IN} and {OUT} stand for the exchange and answer paths.
# Without EXPECT nothing may be written (NO_ANSWER says so where it matters).
function(jwcx_reemit_case name)
  cmake_parse_arguments(PARSE_ARGV 1 C "NO_ANSWER;IN_PLACE" "IN;ARGS;RC;EXPECT;STDERR;STDOUT" "")
  set(opts "")
  t638_e2e_pass(opts KEYS RC EXPECT STDERR STDOUT FLAGS IN_PLACE)
  t638_e2e_case(jwcx_reemit.${name} PROGRAM jwcx ARGS "reemit|${C_ARGS}" IN "${C_IN}" LABELS jwcx ${opts})
endfunction()

set(store ${PROJECT_SOURCE_DIR}/tests/fixtures/store)

jwcx_reemit_case(curves IN ${store}/curves.txt ARGS "{IN}|{OUT}"
                 EXPECT ${jwcx_reemit_dir}/curves.answer)
jwcx_reemit_case(curves_polylines IN ${store}/curves.txt ARGS "--polylines|{IN}|{OUT}|--lay|3"
                 EXPECT ${jwcx_reemit_dir}/curves_polylines.answer)
jwcx_reemit_case(overrides IN ${store}/roundtrip.txt
                 ARGS "{IN}|{OUT}|--lgrp|1|--col=10|--scol|255|--tcol|2|--mbs|4|--wid|9|--ltp|2"
                 EXPECT ${jwcx_reemit_dir}/overrides.answer)
jwcx_reemit_case(ansi_code_page IN ${jwcx_reemit_dir}/ansi.txt ARGS "{IN}|{OUT}"
                 EXPECT ${jwcx_reemit_dir}/ansi.answer)
jwcx_reemit_case(in_place IN ${store}/curves.txt ARGS "{IN}|{IN}" IN_PLACE
                 EXPECT ${jwcx_reemit_dir}/curves.answer)
# marks.txt: entities that draw nothing (zero length, zero radius, flatness 0,
# blank text, dimension without length, solids without area, circular solids
# with a code not accepted), each with z marks, among entities with marks of
# their own or none. Sent back and read again, every entity left carries
# exactly its own marks; the polylines variant also drops the lines of a curve
# that draw nothing and a curve of such lines only.
foreach(variant plain polylines)
  set(opts "")
  set(expect "line:0 circle:8 arc:0 point:0 dim:3 point:0 sld3:0 sld4:16 point:0 line:2 point:0")
  if(variant STREQUAL "polylines")
    set(opts "--polylines")
    set(expect "line:0 circle:8 arc:0 point:0 dim:3 point:0 sld3:0 sld4:16 point:0 point:0 line:2")
  endif()
  t638_e2e_case(jwcx_reemit.marks_stay_with_their_entities_${variant} PROGRAM jwcx
                CHECK ${jwcx_reemit_dir}/marks.cmake IN ${store}/marks.txt OPTS "${opts}" EXPECT "${expect}"
                LABELS jwcx)
endforeach()

jwcx_reemit_case(help IN ${store}/curves.txt ARGS "--help" STDOUT "usage: jwcx reemit EXCHANGE ANSWER" NO_ANSWER)

jwcx_reemit_case(bad_value IN ${store}/curves.txt ARGS "{IN}|{OUT}|--col|x" RC 2 NO_ANSWER
                 STDERR "--col needs a decimal integer, not 'x'.*usage: jwcx reemit")
jwcx_reemit_case(value_out_of_range IN ${store}/curves.txt ARGS "{IN}|{OUT}|--wid|99999999999" RC 2 NO_ANSWER
                 STDERR "--wid is out of range")
jwcx_reemit_case(missing_value IN ${store}/curves.txt ARGS "{IN}|{OUT}|--lay" RC 2 NO_ANSWER
                 STDERR "--lay needs a value")
jwcx_reemit_case(unknown_option IN ${store}/curves.txt ARGS "{IN}|{OUT}|--colour|3" RC 2 NO_ANSWER
                 STDERR "unknown option '--colour'")
jwcx_reemit_case(option_twice IN ${store}/curves.txt ARGS "{IN}|{OUT}|--col|3|--col=4" RC 2 NO_ANSWER
                 STDERR "--col given twice")
jwcx_reemit_case(missing_answer IN ${store}/curves.txt ARGS "{IN}" RC 2 NO_ANSWER STDERR "missing ANSWER")
jwcx_reemit_case(extra_argument IN ${store}/curves.txt ARGS "{IN}|{OUT}|more" RC 2 NO_ANSWER
                 STDERR "unexpected argument 'more'")
jwcx_reemit_case(missing_exchange IN ${store}/no-such-file.txt ARGS "{IN}|{OUT}" RC 2 NO_ANSWER
                 STDERR "^jwcx reemit: [^\n]*no-such-file\\.txt: no such file\n$")
jwcx_reemit_case(exchange_is_a_folder IN ${store} ARGS "{IN}|{OUT}" RC 2 NO_ANSWER
                 STDERR "^jwcx reemit: [^\n]*: not a file\n$")
jwcx_reemit_case(answer_folder_missing IN ${store}/curves.txt ARGS "{IN}|{OUT}/no/such/folder" RC 3
                 STDERR "^jwcx reemit: [^\n]*no/such/folder: cannot be written\n$")

# Progress needs a terminal: `script` gives the program one (native only).
t638_e2e_case(jwcx_reemit.progress_on_a_terminal PROGRAM jwcx CHECK ${jwcx_reemit_dir}/progress.cmake NATIVE
              LABELS jwcx)
