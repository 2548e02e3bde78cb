// jwcx hostfile JSON [-o OUT] [--encoding E]: the exchange file a host would
// write for a state given as `jwcx dump` prints it. The host-file writer of
// the toolkit (jw/JwwHostFile.h) does the work; this is its command line.
#include <cstdio>
#include <string>

#include "json_read.h"
#include "jwcx.h"
#include "report.h"
#include "jw/JwwHostFile.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

const char kHelp[] =
    "usage: jwcx hostfile JSON [-o OUT] [--encoding utf8|cp932|utf16le|utf16be]\n"
    "\n"
    "Writes the exchange file (JWC_TEMP.TXT) that a host would write for the\n"
    "state in JSON, as `jwcx dump` or `jwcx dump --brief` prints it: what is\n"
    "left out keeps the value of a fresh object, and entity arrays given\n"
    "without EntNo are read kind by kind. Loading the file and dumping it gives\n"
    "the same JSON; a state that no exchange file can hold is refused, with the\n"
    "field and why. JSON may be - for standard input.\n"
    "\n"
    "  -o, --out FILE   write FILE (replaced whole or not at all) instead of\n"
    "                   standard output\n"
    "  --encoding E     utf8 (with a byte-order mark), cp932 (the ANSI code page),\n"
    "                   utf16le or utf16be (with a mark); by default utf8 when\n"
    "                   MojiCode is true, else cp932, or utf16le when a text\n"
    "                   holds a character that cp932 cannot write. Only utf8\n"
    "                   reads back as MojiCode true.\n"
    "\n"
    "Exit status: 0 written, 2 wrong usage, a JSON that does not read as a state\n"
    "or a state the file cannot hold, 3 the file could not be written.\n";

}  // namespace

// Works in stages that each end the command on failure: arguments, reading the text, parsing the
// JSON, filling a state from it, building the file's bytes, writing them. Output is touched in the
// last stage alone, so a refused state leaves an existing OUT as it was.
int HostfileCommand(const Args& args) {
  std::string in, out, encoding;
  bool haveIn = false, haveOut = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
    // Yields the exit status, so a caller can return it directly; it is made inside the loop,
    // after the help option has been dealt with.
    const auto usage = [&](const std::string& why) { return Fail("hostfile", "", why, kExitRefused, std::string("\n") + kHelp); };
    if (a == "-o" || a == "--out" || a == "--encoding") {
      // Refusing empty values here is what lets encoding.empty() below mean "not given yet".
      if (i + 1 >= args.size() || args[i + 1].empty()) return usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--encoding") {
        if (!encoding.empty()) return usage("--encoding given twice");
        if (v != "utf8" && v != "cp932" && v != "utf16le" && v != "utf16be")
          return usage("--encoding is utf8, cp932, utf16le or utf16be, not '" + v + "'");
        encoding = v;
      } else {
        if (haveOut) return usage("the output is given twice");
        out = v;
        haveOut = true;
      }
      continue;
    }
    // A single "-" is let through as the name for standard input, while other arguments with a
    // leading dash are taken for unknown options.
    if (haveIn || a.empty() || (a[0] == '-' && a != "-")) return usage("expected one JSON file, not '" + a + "'");
    in = a;
    haveIn = true;
  }
  if (!haveIn) return Fail("hostfile", "", "expected one JSON file", kExitRefused, std::string("\n") + kHelp);

  std::string text;
  // The name "-" picks standard input; a file really called that can be reached as ./-.
  const jw::ReadStatus st = in == "-" ? jw::ReadStandardInput(text) : jw::ReadFileBytes(jw::Utf8ToUtf16(in), text);
  if (st != jw::ReadStatus::Ok) return Fail("hostfile", in, ReadFailure(st), kExitRefused);
  JsonValue doc;
  std::string why;
  int64_t line = 0;
  if (!ParseJson(text, doc, why, line)) return Fail("hostfile", in + ":" + std::to_string(line), why, kExitRefused);
  jw::TJGdata state;
  jw::TJwwWorkState working;
  bool haveWorking = false;
  // Errors from here on concern the content and not the syntax, so they are reported without a
  // line number. haveWorking tells whether working may be used.
  if (!ReadState(doc, state, working, haveWorking, why)) return Fail("hostfile", in, why, kExitRefused);

  jw::HostFileOptions options;
  // A null pointer stands for a JSON without a working state. Otherwise options points at the
  // local variable, which must outlive the call of HostFileBytes.
  options.working = haveWorking ? &working : nullptr;
  // Without --encoding the field keeps its default, which leaves the choice to the writer. The
  // last branch can stand for utf16be without a test because the four names were checked during
  // parsing.
  if (!encoding.empty())
    options.encoding = encoding == "utf8"    ? jw::TextEncoding::Utf8
                       : encoding == "cp932" ? jw::TextEncoding::Ansi
                       : encoding == "utf16le" ? jw::TextEncoding::Utf16LE
                                               : jw::TextEncoding::Utf16BE;
  const jw::HostFileResult r = jw::HostFileBytes(state, options);
  switch (r.status) {
    case jw::HostFileStatus::Written: break;
    // The reason is prefixed with the field that could not be held, so the user can find it in the
    // JSON.
    case jw::HostFileStatus::Refused: return Fail("hostfile", in, r.field + ": " + r.reason, kExitRefused);
    // Whatever is neither Written nor Refused is treated as lack of memory; a new status would
    // need a case of its own.
    default: return OutOfMemory();
  }
  if (haveOut) {
    if (!jw::WriteFileAtomic(jw::Utf8ToUtf16(out), r.bytes)) return Fail("hostfile", out, kWriteFailure, kExitNotWritten);
    return kExitDone;
  }
  // The flush is part of the test, since buffered bytes can still fail to reach standard output
  // after fwrite has accepted them.
  if (std::fwrite(r.bytes.data(), 1, r.bytes.size(), stdout) != r.bytes.size() || std::fflush(stdout) != 0)
    return Fail("hostfile", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
