# jwcx run end to end: scripts whose answers are compared byte for byte with
# files checked by hand, script errors with their messages, and wrong usage.
set(jwcx_run_dir ${CMAKE_CURRENT_LIST_DIR}/jwcx_run)

# jwcx_run_case(NAME SCRIPT file [IN exchange] [STDIN] [RC n] [EXPECT answer]
#               [STDERR regex] [STDOUT regex] [OUT relative-path] [BEFORE text] [ARGS a|b|c]
#               [NODE null|full|fifo] [LOCK] [NATIVE] [WINE])
# ARGS replaces the usual "[--in {IN}] --out {OUT} {SCRIPT}"; STDIN feeds the
# script on standard input instead. NATIVE cases exercise only the
# platform-independent script parser (see t638_e2e_case for the rest). A
# script error is one line on standard error.
function(jwcx_run_case name)
  cmake_parse_arguments(PARSE_ARGV 1 C "STDIN;NATIVE;WINE;LOCK" "SCRIPT;IN;RC;EXPECT;STDERR;STDOUT;OUT;BEFORE;ARGS;NODE"
                        "")
  set(opts "")
  t638_e2e_pass(opts KEYS IN RC EXPECT STDERR STDOUT OUT BEFORE NODE FLAGS NATIVE WINE LOCK)
  if(C_STDIN)
    list(APPEND opts STDIN ${C_SCRIPT})
  endif()
  if(NOT DEFINED C_ARGS)
    set(C_ARGS "--out|{OUT}")
    if(C_IN)
      set(C_ARGS "--in|{IN}|${C_ARGS}")
    endif()
    if(NOT C_STDIN)
      set(C_ARGS "${C_ARGS}|{SCRIPT}")
    endif()
    if(C_STDERR AND C_RC STREQUAL "2")
      list(APPEND opts ONE_LINE)
    endif()
  endif()
  t638_e2e_case(jwcx_run.${name} PROGRAM jwcx ARGS "run|${C_ARGS}" SCRIPT "${C_SCRIPT}" LABELS jwcx ${opts})
endfunction()

# Answers.
foreach(case attributes geometry texts texts_utf8 solids buffer stop empty rectangle syntax)
  jwcx_run_case(${case} SCRIPT ${jwcx_run_dir}/${case}.jwcx EXPECT ${jwcx_run_dir}/${case}.answer)
endforeach()
jwcx_run_case(store SCRIPT ${jwcx_run_dir}/store.jwcx EXPECT ${jwcx_run_dir}/store.answer)
jwcx_run_case(loaded_utf8 SCRIPT ${jwcx_run_dir}/loaded.jwcx IN ${jwcx_run_dir}/host_utf8.txt
              EXPECT ${jwcx_run_dir}/loaded_utf8.answer)
jwcx_run_case(loaded_ansi SCRIPT ${jwcx_run_dir}/loaded.jwcx IN ${jwcx_run_dir}/host_ansi.txt
              EXPECT ${jwcx_run_dir}/loaded_ansi.answer)
jwcx_run_case(stdin SCRIPT ${jwcx_run_dir}/rectangle.jwcx STDIN EXPECT ${jwcx_run_dir}/rectangle.answer)
jwcx_run_case(stdin_dash SCRIPT ${jwcx_run_dir}/rectangle.jwcx STDIN ARGS "--out={OUT}|-"
              EXPECT ${jwcx_run_dir}/rectangle.answer)

# Script errors: one message naming the script and line, exit 2, nothing written.
set(err ${jwcx_run_dir}/errors)
function(jwcx_run_error name message)
  jwcx_run_case(error_${name} SCRIPT ${err}/${name}.jwcx RC 2
                STDERR "^jwcx run: [^\n]*${name}\\.jwcx:${message}\n$" ${ARGN})
endfunction()
jwcx_run_error(unknown_op "2: unknown operation 'S_Foo'" NATIVE)
jwcx_run_error(arity "1: S_Line takes 4 arguments, got 3" NATIVE)
jwcx_run_error(attr_arity "1: S_Attr takes 1 or 5 arguments, got 2" NATIVE)
jwcx_run_error(extra_arg "1: StopJwwGaibu takes 0 arguments, got 1" NATIVE)
jwcx_run_error(bad_real "3: argument 3 of S_Circle: '1,5' is not a number" NATIVE)
jwcx_run_error(bad_int "1: argument 1 of S_Col: '1\\.5' is not an integer" NATIVE)
jwcx_run_error(big_int "1: argument 1 of S_LGrp: '2147483648' is out of range for a 32-bit integer" NATIVE)
jwcx_run_error(bad_bool "1: argument 2 of S_Attr: expected true or false, got '1'" NATIVE)
jwcx_run_error(set_field "1: set: unknown field 'Foo'" NATIVE)
jwcx_run_error(set_value "1: value of WidF: expected true or false, got 'yes'" NATIVE)
jwcx_run_error(not_utf8 "1: the line is not valid UTF-8")
jwcx_run_error(late "5: argument 3 of S_Line: 'x' is not a number" BEFORE "hq\r\n")
jwcx_run_case(error_stdin SCRIPT ${err}/arity.jwcx STDIN RC 2
              STDERR "^jwcx run: <stdin>:1: S_Line takes 4 arguments, got 3\n$")

# Wrong usage and files that cannot be read or written.
jwcx_run_case(help ARGS "--help" STDOUT "usage: jwcx run \\[--in EXCHANGE\\] --out ANSWER \\[SCRIPT\\].*Example")
jwcx_run_case(missing_script ARGS "--out|{OUT}|{WORK}/none.jwcx" RC 2 STDERR "^jwcx run: [^\n]*none\\.jwcx: no such file\n$")
jwcx_run_case(missing_out SCRIPT ${jwcx_run_dir}/rectangle.jwcx ARGS "{SCRIPT}" RC 2
              STDERR "--out ANSWER is required" NATIVE)
jwcx_run_case(unknown_option SCRIPT ${jwcx_run_dir}/rectangle.jwcx ARGS "--fast|--out|{OUT}|{SCRIPT}" RC 2
              STDERR "unknown option '--fast'" NATIVE)
jwcx_run_case(two_scripts SCRIPT ${jwcx_run_dir}/rectangle.jwcx ARGS "--out|{OUT}|{SCRIPT}|{SCRIPT}" RC 2
              STDERR "more than one script" NATIVE)
jwcx_run_case(missing_exchange SCRIPT ${jwcx_run_dir}/rectangle.jwcx IN ${jwcx_run_dir}/none.txt RC 2
              STDERR "^jwcx run: [^\n]*none\\.txt: no such file\n$")
jwcx_run_case(unwritable_answer SCRIPT ${jwcx_run_dir}/rectangle.jwcx OUT missing/answer.txt RC 3
              STDERR "^jwcx run: [^\n]*missing/answer\\.txt: cannot be written\n$")

# Answers that are not regular files are written into, never replaced, and a
# failed write never deletes them: a device that takes everything, one that
# refuses everything, a FIFO with a reader, and Windows' own null device.
jwcx_run_case(node_null SCRIPT ${jwcx_run_dir}/rectangle.jwcx NODE null)
jwcx_run_case(node_full SCRIPT ${jwcx_run_dir}/rectangle.jwcx NODE full RC 3
              STDERR "^jwcx run: [^\n]*answer\\.txt: cannot be written\n$")
jwcx_run_case(node_fifo SCRIPT ${jwcx_run_dir}/rectangle.jwcx NODE fifo EXPECT ${jwcx_run_dir}/rectangle.answer)
jwcx_run_case(nul_device SCRIPT ${jwcx_run_dir}/rectangle.jwcx ARGS "--out|NUL|{SCRIPT}" WINE)

# A folder that takes no new file: the answer that is there is rewritten in
# place; without one, nothing can be written.
jwcx_run_case(locked_folder SCRIPT ${jwcx_run_dir}/rectangle.jwcx LOCK BEFORE "the host's exchange file, longer than the answer\r\n"
              EXPECT ${jwcx_run_dir}/rectangle.answer)
jwcx_run_case(locked_folder_no_answer SCRIPT ${jwcx_run_dir}/rectangle.jwcx LOCK RC 3
              STDERR "answer\\.txt: cannot be written")

# Reals beyond a Double are script errors like any mistyped number; the text
# of the largest Double and values that round to 0 are not.
jwcx_run_error(big_real "3: argument 3 of S_Circle: '1e400' is out of range for a Double" NATIVE)
jwcx_run_error(big_real_digits "1: argument 1 of S_Ten: '-1[0]+' is out of range for a Double" NATIVE)
jwcx_run_error(big_real_set "1: value of Jikukaku: '1\\.8e308' is out of range for a Double" NATIVE)
jwcx_run_case(real_limits SCRIPT ${jwcx_run_dir}/real_limits.jwcx EXPECT ${jwcx_run_dir}/real_limits.answer NATIVE)
