# jwcx dump, lint and stat end to end: a file with a record of every kind
# dumped and compared with a dump checked by hand, a file of suspicious lines
# linted, stat's figures, and the errors of each command.
set(jwcx_read_dir ${CMAKE_CURRENT_LIST_DIR}/jwcx_read)
set(jwcx_read_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/reader)

# jwcx_read_case(NAME CMD command FILE path [RC n] [EXPECT file] [STDOUT regex] [STDERR regex])
function(jwcx_read_case name)
  cmake_parse_arguments(C "" "CMD;FILE;RC;EXPECT;STDOUT;STDERR" "" ${ARGN})
  if(NOT DEFINED C_RC)
    set(C_RC 0)
  endif()
  set(emu "")
  if(CMAKE_CROSSCOMPILING)
    set(emu ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  add_test(NAME jwcx_read.${name}
           COMMAND ${CMAKE_COMMAND}
                   -DJWCX=$<TARGET_FILE:jwcx> "-DEMU=${emu}" -DCMD=${C_CMD} -DFILE=${C_FILE} -DRC=${C_RC}
                   -DEXPECT=${C_EXPECT} "-DSTDOUT=${C_STDOUT}" "-DSTDERR=${C_STDERR}"
                   -P ${jwcx_read_dir}/check.cmake)
  set_tests_properties(jwcx_read.${name} PROPERTIES LABELS jwcx)
endfunction()

jwcx_read_case(dump CMD dump FILE ${jwcx_read_dir}/sample.txt EXPECT ${jwcx_read_dir}/sample.json)
jwcx_read_case(dump_cp932 CMD dump FILE ${jwcx_read_fixtures}/enc_cp932.txt
               STDOUT "\"MojiCode\":false,.*\"CurFont\":\"ＭＳ ゴシック\".*\"st\":\"矩形 表ソｱ\"")
jwcx_read_case(lint CMD lint FILE ${jwcx_read_dir}/suspicious.txt RC 1 EXPECT ${jwcx_read_dir}/suspicious.lint)
jwcx_read_case(lint_clean CMD lint FILE ${jwcx_read_dir}/sample.txt)
jwcx_read_case(stat CMD stat FILE ${jwcx_read_dir}/sample.txt
               STDOUT "^encoding: UTF-8\nlines: 49\nEntN: 18\nEntLineN: 4\nEntCircN: 1\n.*EntSldGN: 1\nCurLGrp: 2\nCurLay: 3\nCurCol: 5\n.*CurFont: ＭＳ 明朝\nstore: [0-9]+\nload: [0-9]+\\.[0-9]+ s\n$")
jwcx_read_case(stat_utf16 CMD stat FILE ${jwcx_read_fixtures}/enc_utf16be.txt
               STDOUT "^encoding: UTF-16BE\nlines: 3\n.*EntTextN: 1\n")

# A missing file or a folder: one clear message and exit status 2, from each command.
foreach(cmd dump lint stat)
  jwcx_read_case(${cmd}_missing CMD ${cmd} FILE ${jwcx_read_dir}/no_such_file.txt RC 2
                 STDERR "^jwcx ${cmd}: [^\n]*no_such_file\\.txt: no such file\n$")
  jwcx_read_case(${cmd}_folder CMD ${cmd} FILE ${jwcx_read_dir} RC 2 STDERR "^jwcx ${cmd}: [^\n]*: not a file\n$")
endforeach()

# jwcx itself: the exit statuses are documented, and an unknown command is a
# failure line like any other, followed by the usage.
jwcx_read_case(help CMD --help FILE ""
               STDOUT "usage: jwcx COMMAND.*\nExit status:\n  0  done\n  1  [^\n]*\n.*  2  wrong usage")
jwcx_read_case(unknown_command CMD frob FILE ${jwcx_read_dir}/sample.txt RC 2
               STDERR "^jwcx: unknown command 'frob'\n\nusage: jwcx COMMAND")
