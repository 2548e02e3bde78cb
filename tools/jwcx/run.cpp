// jwcx run: a script of toolkit calls against a fresh or loaded exchange object.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "exchange/JwwGaibu.h"
#include "jwcx.h"
#include "script.h"
#include "util/Utf.h"

namespace jwcx {

namespace {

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
    "Exit status 1 when a file could not be read or written while running.\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "jwcx run: %s\nTry 'jwcx run --help'.\n", what.c_str());
  return 2;
}

bool ReadAll(std::FILE* f, std::string& out) {
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return !std::ferror(f);
}

bool ReadScript(const std::string& path, std::string& out) {
  if (path == "-") {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return ReadAll(stdin, out);
  }
#ifdef _WIN32
  const std::u16string wide = jw::Utf8ToUtf16(path);
  std::FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  if (!f) return false;
  const bool ok = ReadAll(f, out);
  std::fclose(f);
  return ok;
}

int Run(const Args& args) {
  std::string in, out, script("-");
  bool haveIn = false, haveOut = false, haveScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kRunHelp, stdout);
      return 0;
    }
    if (a == "--in" || a == "--out") {
      if (i + 1 >= args.size()) return Usage(a + " needs a file name");
      (a == "--in" ? in : out) = args[++i];
      (a == "--in" ? haveIn : haveOut) = true;
    } else if (a.rfind("--in=", 0) == 0) {
      in = a.substr(5), haveIn = true;
    } else if (a.rfind("--out=", 0) == 0) {
      out = a.substr(6), haveOut = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option '" + a + "'");
    } else if (haveScript) {
      return Usage("more than one script given ('" + script + "' and '" + a + "')");
    } else {
      script = a, haveScript = true;
    }
  }
  if (!haveOut || out.empty()) return Usage("--out ANSWER is required");
  if (haveIn && in.empty()) return Usage("--in needs a file name");
  const std::string scriptName = script != "-" ? script : std::string("<stdin>");

  std::string text;
  if (!ReadScript(script, text)) {
    std::fprintf(stderr, "jwcx run: cannot read script '%s'\n", scriptName.c_str());
    return 2;
  }
  // Validate every line before anything runs, so a wrong script writes nothing.
  std::vector<ScriptCall> calls;
  ScriptError err;
  if (!ParseScript(text, calls, err)) {
    std::fprintf(stderr, "jwcx run: %s:%d: %s\n", scriptName.c_str(), err.line, err.message.c_str());
    return 2;
  }

  jw::TJGdata g;
  if (haveIn) {
    if (!g.OpenTempFile(jw::Utf8ToUtf16(in))) {
      std::fprintf(stderr, "jwcx run: cannot read exchange file '%s'\n", in.c_str());
      return 2;
    }
    g.S_Init();
  }
  for (const ScriptCall& c : calls) {
    std::string msg;
    if (!c.run(g, msg)) {
      std::fprintf(stderr, "jwcx run: %s:%d: %s: %s\n", scriptName.c_str(), c.line, c.name.c_str(), msg.c_str());
      return 1;
    }
  }
  if (!g.SaveTempFile(jw::Utf8ToUtf16(out))) {
    std::fprintf(stderr, "jwcx run: cannot write answer file '%s'\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunCommand(const Args& args) {
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jwcx run: %s\n", e.what());
    return 1;
  }
}

}  // namespace jwcx
