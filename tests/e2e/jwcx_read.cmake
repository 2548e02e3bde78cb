# jwcx dump, lint and stat end to end: a file with a record of every kind
# dumped and compared with a dump checked by hand, a file of suspicious lines
# linted, stat's figures, and the errors of each command.
set(jwcx_read_dir ${CMAKE_CURRENT_LIST_DIR}/jwcx_read)
set(jwcx_read_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/reader)

# jwcx_read_case(NAME CMD command FILE path [RC n] [EXPECT file] [STDOUT regex] [STDERR regex])
# EXPECT is the whole output ({FILE} there stands for the file's path); a dump
# must be one JSON document with every entity array.
function(jwcx_read_case name)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "CMD;FILE;RC;EXPECT;STDOUT;STDERR" "")
  set(opts "")
  t638_e2e_pass(opts KEYS RC STDOUT STDERR)
  if(C_EXPECT)
    list(APPEND opts STDOUT_FILE ${C_EXPECT})
  endif()
  if(C_CMD STREQUAL "dump" AND NOT C_RC)
    list(APPEND opts JSON_KEYS
         "EntNo|EntLine|EntCirc|EntArc|EntText|EntPnt|EntMark|EntDim|EntBlk|EntSld2|EntSld3|EntSld4|EntSldC|EntSldE|EntSldO|EntSldG")
  endif()
  t638_e2e_case(jwcx_read.${name} PROGRAM jwcx ARGS "${C_CMD}|{IN}" IN "${C_FILE}" LABELS jwcx ${opts})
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
               STDOUT "usage: jwcx COMMAND.*\nExit status:\n  0  done[^\n]*\n  1  lint, check: [^\n]*\n  2  wrong usage.*\n  3  an output could not be written")
jwcx_read_case(unknown_command CMD frob FILE ${jwcx_read_dir}/sample.txt RC 2
               STDERR "^jwcx: unknown command 'frob'\n\nusage: jwcx COMMAND")

# The sample drawing in examples/: lint finds nothing, and it holds every kind.
set(sample_plan ${CMAKE_CURRENT_LIST_DIR}/../../examples/JWC_TEMP.TXT)
jwcx_read_case(lint_example CMD lint FILE ${sample_plan} STDOUT "^$")
set(every_kind "")
foreach(kind Line Circ Arc Text Pnt Mark Dim Blk Sld2 Sld3 Sld4 SldC SldE SldO SldG)
  string(APPEND every_kind "Ent${kind}N: [1-9][0-9]*\n")
endforeach()
jwcx_read_case(stat_example CMD stat FILE ${sample_plan} STDOUT "\nEntN: [0-9]+\n${every_kind}")
