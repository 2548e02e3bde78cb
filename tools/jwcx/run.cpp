// jwcx run: a script of toolkit calls against a fresh or loaded exchange object.
#include <cstdio>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jwcx.h"
#include "report.h"
#include "script.h"
#include "jw/Utf.h"

namespace jwcx {

namespace {

// The operations, fields and exit statuses in this text are typed by hand, not generated from the
// parser's tables, so a change to what a script accepts has to be carried over here as well.
const char kRunHelp[] =
    "usage: jwcx run [--in EXCHANGE] --out ANSWER [SCRIPT]\n"
    "\n"
    "Makes a fresh exchange object, loads EXCHANGE when given (then S_Init, as the\n"
    "tool does), runs SCRIPT (a file, or standard input when absent or '-') and\n"
    "writes the command buffer to ANSWER with SaveTempFile.\n"
    "\n"
    "Script: UTF-8, one call per line: the operation's name, then its arguments\n"
    "separated by blanks or tabs. A field that starts with a double quote runs to\n"
    "the end of the line and is one text argument without that quote ('SendMem \"'\n"
    "passes the empty text). Empty lines and lines starting with '#' are skipped.\n"
    "Integers are decimal with an optional sign; reals like 12, -2.5, .5 or 1e-3;\n"
    "true/false select the Boolean form of S_Attr.\n"
    "\n"
    "Operations: every S_ command, every A_ setter and append, S_EntAll and\n"
    "S_EntAllp (eight integers), DataInit, StopJwwGaibu, S_Init, SendMem TEXT,\n"
    "S_Comment TEXT, OpenTempFile PATH, SaveTempFile PATH, and\n"
    "  set FIELD VALUE   for MojiCode Jikukaku ZumenFile ZumenXsize ZumenYsize Zusun\n"
    "                    AreaX1 AreaY1 AreaX2 AreaY2 CurLGrp CurLay CurCol CurLtp\n"
    "                    CurWid CurMjs CurMjsW CurMjsH CurMjsD CurMjsC CurFont WidF\n"
    "\n"
    "Example (jwcx run --out answer.txt rect.txt):\n"
    "  # a 100 x 50 rectangle on layer group 0, layer 2, colour 5\n"
    "  set MojiCode true\n"
    "  S_LGrp 0\n"
    "  S_Lay 2\n"
    "  S_Col 5 0\n"
    "  S_Line -50 -25 50 -25\n"
    "  S_Line 50 -25 50 25\n"
    "  S_Line 50 25 -50 25\n"
    "  S_Line -50 25 -50 -25\n"
    "  S_Text 0 -50 30 1 0 \"100 x 50\n"
    "\n"
    "A wrong script (unknown operation, wrong number of arguments, unreadable\n"
    "number) is reported with its line and exit status 2; nothing is written.\n"
    "Exit status: 0 written; 2 wrong usage, a wrong script, a file not read\n"
    "before running, or out of memory before any file was written (nothing is\n"
    "written); 3 ANSWER, or a file the script reads or writes, could not be\n"
    "read or written, or out of memory after the script wrote a file.\n";

// Gives back the status Fail returns, so Run can leave with a single return statement while it is
// still reading its options.
int Usage(const std::string& what) { return Fail("run", "", what, kExitRefused, "Try 'jwcx run --help'.\n"); }

// Works in a fixed order: options, script text, parse of the whole script, exchange file, calls,
// answer. Everything up to the loading of the exchange file ends in status 2 on failure, because
// no file has been touched by then.
int Run(const Args& args) {
  std::string in, out, script("-");
  bool haveIn = false, haveOut = false, haveScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kRunHelp, stdout);
      return kExitDone;
    }
    if (a == "--in" || a == "--out") {
      // The next argument is taken as the name whatever it looks like, so '--out --in' names a
      // file '--in'. The reference a still names the option after ++i, which the line setting the
      // flag relies on. A repeated option replaces the earlier value.
      if (i + 1 >= args.size()) return Usage(a + " needs a file name");
      (a == "--in" ? in : out) = args[++i];
      (a == "--in" ? haveIn : haveOut) = true;
    } else if (a.rfind("--in=", 0) == 0) {
      in = a.substr(5), haveIn = true;
    } else if (a.rfind("--out=", 0) == 0) {
      // 6 is the length of '--out=', so '--out=x.txt' leaves 'x.txt'. An empty remainder is caught
      // by the checks after the loop.
      out = a.substr(6), haveOut = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // The length test lets a lone '-' through to become the script name, which stands for
      // standard input.
      return Usage("unknown option '" + a + "'");
    } else if (haveScript) {
      return Usage("more than one script given ('" + script + "' and '" + a + "')");
    } else {
      script = a, haveScript = true;
    }
  }
  if (!haveOut || out.empty()) return Usage("--out ANSWER is required");
  // haveIn tells an empty name from an absent option: '--in=' is refused instead of quietly
  // starting with a fresh object.
  if (haveIn && in.empty()) return Usage("--in needs a file name");
  const std::string scriptName = script != "-" ? script : std::string("<stdin>");

  std::string text;
  const jw::ReadStatus read = script == "-" ? jw::ReadStandardInput(text) : jw::ReadFileBytes(jw::Utf8ToUtf16(script), text);
  if (read != jw::ReadStatus::Ok) return Fail("run", scriptName, ReadFailure(read), kExitRefused);
  // Validate every line before anything runs, so a wrong script writes nothing.
  std::vector<ScriptCall> calls;
  ScriptError err;
  if (!ParseScript(text, calls, err)) {
    // The line number joins the file name, as in 'jwcx run: rect.txt:4: unknown operation'.
    return Fail("run", scriptName + ":" + std::to_string(err.line), err.message, kExitRefused);
  }

  jw::TJGdata g;
  if (haveIn) {
    if (const jw::ReadStatus loaded = LoadExchange(g, jw::Utf8ToUtf16(in)); loaded != jw::ReadStatus::Ok)
      return Fail("run", in, ReadFailure(loaded), kExitRefused);
    // Only a loaded object gets this call; without --in the script starts on the object as
    // constructed.
    g.S_Init();
  }
  for (const ScriptCall& c : calls) {
    std::string msg;
    const bool ran = c.run(g, msg);
    // A call that ran out of memory failed the object: no answer may follow.
    if (g.Failed()) return OutOfMemory();
    // Only file operations report false. The run stops at the first one, and files saved by
    // earlier calls stay on disk, hence status 3 and not 2.
    if (!ran) return Fail("run", scriptName + ":" + std::to_string(c.line), c.name + ": " + msg, kExitNotWritten);
  }
  // The loop tests the object only after a call, so a script without calls needs this test for a
  // failure during loading or S_Init.
  if (g.Failed()) return OutOfMemory();
  // A false result has two causes, and asking the object afterwards tells a lack of memory from a
  // file that cannot be written.
  if (!g.SaveTempFile(jw::Utf8ToUtf16(out))) return g.Failed() ? OutOfMemory() : Fail("run", out, kWriteFailure, kExitNotWritten);
  NoteOutput();
  return kExitDone;
}

}  // namespace

int RunCommand(const Args& args) { return Run(args); }

}  // namespace jwcx
