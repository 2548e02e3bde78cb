// jwcx check ANSWER [--exchange EXCHANGE]: an answer read as the host reads
// commands, through the one reader of the answer language.
#include <cstdio>
#include <string>

#include "jw/JwwAnswer.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

const char kHelp[] =
    "usage: jwcx check ANSWER [--exchange EXCHANGE]\n"
    "\n"
    "Reads the answer file an external command wrote (JWC_TEMP.TXT after the\n"
    "command) as the host reads its commands, and prints one line per line that\n"
    "the host would not read as meant, as ANSWER:LINE: reason:\n"
    "  - an unknown keyword, or a record of the host's file that is no command;\n"
    "  - a wrong number of fields, or a field that is no number of the file's\n"
    "    grammar;\n"
    "  - a text head without its text, or with its text on the next line;\n"
    "  - a polyline that is not closed, # without pl, a dimension that is not\n"
    "    msg, its line and its cs text;\n"
    "  - bz anywhere but first; hq together with other commands;\n"
    "  - attribute values out of range (layer group and layer 0 to F, colour,\n"
    "    line type, width 0 to 30000, text style 0 to 10, base code 0 to 8,\n"
    "    mark and solid codes), and shapes the host draws as nothing;\n"
    "  - line ends other than CR LF, NUL and other control characters, lines\n"
    "    of more than 1 MiB or of 400 fields and more;\n"
    "  - an encoding the host does not expect: UTF-16 never; with --exchange,\n"
    "    UTF-8 with a byte-order mark when the host's file was UTF-8, the ANSI\n"
    "    code page otherwise.\n"
    "\n"
    "Without findings it prints one line: what the answer adds, by kind, and\n"
    "the layers it draws on (lgG-lyL). An answer that is the host's file byte\n"
    "for byte (given with --exchange), or hq alone, is \"no change\".\n"
    "\n"
    "Exit status: 0 nothing to report, 1 something reported, 2 wrong usage or a\n"
    "file missing or unreadable, 3 the report could not be written.\n";

}  // namespace

// Parses the arguments, loads the host's file when one is named, reads the answer against it and
// collects the whole report in one string that is written at the end. A wrong argument, an
// unreadable file or a failed write leaves through Fail with its own exit status.
int CheckCommand(const Args& args) {
  std::string answer, exchange;
  bool haveExchange = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
    if (a == "--exchange") {
      // The bound is tested before args[i + 1] is looked at, so --exchange as the last argument is
      // refused and not read past the end. A second --exchange is refused too, as it would
      // silently replace the first.
      if (haveExchange || i + 1 >= args.size() || args[i + 1].empty())
        return Fail("check", "", "--exchange needs one exchange file", kExitRefused, std::string("\n") + kHelp);
      exchange = args[++i];
      haveExchange = true;
      continue;
    }
    // A leading dash is refused, which catches misspelt options; an answer whose name starts with
    // one can be given as ./-name.
    if (!answer.empty() || a.empty() || a[0] == '-')
      return Fail("check", "", "expected one answer file, not '" + a + "'", kExitRefused, std::string("\n") + kHelp);
    answer = a;
  }
  if (answer.empty()) return Fail("check", "", "expected one answer file", kExitRefused, std::string("\n") + kHelp);

  std::string host;
  jw::AnswerOptions options;
  if (haveExchange) {
    if (const jw::ReadStatus st = jw::ReadFileBytes(jw::Utf8ToUtf16(exchange), host); st != jw::ReadStatus::Ok)
      return Fail("check", exchange, ReadFailure(st), kExitRefused);
    // options keeps a pointer to host and no copy, so host must live, unmodified, until
    // ReadAnswerFile has returned. Without --exchange the pointer is left at its default.
    options.exchange = &host;
  }
  const jw::AnswerReport report = jw::ReadAnswerFile(jw::Utf8ToUtf16(answer), options);
  if (report.status != jw::ReadStatus::Ok) return Fail("check", answer, ReadFailure(report.status), kExitRefused);

  std::string out;
  // The host's own file is the command saying "no change": its records are
  // no commands, and none of them is a finding.
  const bool clean = report.unchanged || report.findings.empty();
  if (clean) {
    out = answer + ": " + report.Summary() + "\n";
  } else {
    for (const jw::AnswerFinding& f : report.findings) out += answer + ":" + std::to_string(f.line) + ": " + f.reason + "\n";
    if (report.moreFindings > 0) out += answer + ": and " + std::to_string(report.moreFindings) + " more findings\n";
  }
  // fwrite may merely fill the stdio buffer, so a full disk or a closed pipe can show up first at
  // fflush. Both results are needed before the status may claim that the report was written.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("check", "<stdout>", kWriteFailure, kExitNotWritten);
  return clean ? kExitDone : kExitFound;
}

}  // namespace jwcx
