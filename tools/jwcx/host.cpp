// jwcx host EXCHANGE [--svg OUT.svg] [--timeout S] [--keep] -- COMMAND [ARGS...]:
// runs an external command as the host runs one, in its own folder with the
// exchange file beside it, then reads its answer through the answer reader.
// Nothing in that folder is lost: a JWC_TEMP.TXT already there is moved aside
// under a name of its own and put back whatever happens.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "jw/JwwAnswer.h"
#include "jwcx.h"
#include "report.h"
#include "jw/JwwReader.h"
#include "jw/Platform.h"
#include "jw/Utf.h"
#include "preview/Svg.h"
#include "process.h"

namespace jwcx {

#ifdef _WIN32
// The Windows build has no host: it would need its own process control.
int HostCommand(const Args&) {
  return Fail("host", "", "not available in the Windows build of jwcx; run it on Linux", kExitRefused);
}
#else
namespace {

const char kHelp[] =
    "usage: jwcx host EXCHANGE [--svg OUT.svg] [--timeout S] [--keep] -- COMMAND [ARGS...]\n"
    "\n"
    "Runs an external command the way the host runs one, so that it can be\n"
    "tried without the host:\n"
    "  1. EXCHANGE's bytes are written as JWC_TEMP.TXT into COMMAND's folder; a\n"
    "     JWC_TEMP.TXT already there is first moved aside (to\n"
    "     JWC_TEMP.TXT.jwcx-host-aside, or with -1, -2 ... after it when that is\n"
    "     taken: never over another file) and put back at the end, whatever\n"
    "     happens: the command crashing, the timeout, Ctrl+C or a termination\n"
    "     signal. Only a kill that cannot be caught leaves it under that name.\n"
    "  2. COMMAND runs in its folder with ARGS and nothing else (a .exe runs\n"
    "     under wine on Linux, when wine is installed), and is waited for.\n"
    "  3. The file is read back as jwcx check reads an answer, and reported:\n"
    "       exit:    the command's exit status, or how it was ended\n"
    "       answer:  changed, or unchanged (no change: the user cancelled), or\n"
    "                missing\n"
    "       then check's findings, one ANSWER:LINE: reason each, and\n"
    "       summary: what the answer adds, by kind, and on which layers\n"
    "  4. The answer is removed, unless --keep is given.\n"
    "\n"
    "Options:\n"
    "  --svg OUT.svg   draw EXCHANGE with the answer on top (as jwcx svg)\n"
    "  --timeout S     end the command (and what it started) after S seconds\n"
    "                  (default 60); the report says so\n"
    "  --keep          keep the answer: as JWC_TEMP.TXT when nothing was moved\n"
    "                  aside, else beside it under the name the report gives\n"
    "\n"
    "Exit status: 0 the command ended normally and its answer reads cleanly,\n"
    "1 check found something in the answer, 2 wrong usage or a file or command\n"
    "that cannot be read or started, 3 the picture (or the folder's file) could\n"
    "not be written, 4 the command failed, crashed, or was ended.\n";

int Usage(const std::string& why) { return Fail("host", "", why, kExitRefused, std::string("\n") + kHelp); }

std::string Seconds(double s) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, s);
  return std::string(buf, r.ptr);
}

}  // namespace

int HostCommand(const Args& args) {
  std::string exchange, svg;
  bool haveSvg = false, keep = false;
  double timeout = 60;
  std::vector<std::string> command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      command.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
    if (a == "--keep") {
      keep = true;
      continue;
    }
    if (a == "--svg" || a == "--timeout") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--svg") {
        svg = v;
        haveSvg = true;
      } else {
        const auto r = std::from_chars(v.data(), v.data() + v.size(), timeout);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(timeout > 0) || timeout > 86400)
          return Usage("--timeout needs seconds above 0 and at most 86400, not '" + v + "'");
      }
      continue;
    }
    if (!exchange.empty() || a.empty() || a[0] == '-') return Usage("unexpected argument '" + a + "'");
    exchange = a;
  }
  if (exchange.empty()) return Usage("expected EXCHANGE");
  if (command.empty() || command[0].empty()) return Usage("expected -- COMMAND after the options");

  std::string host;
  if (const jw::ReadStatus st = jw::ReadFileBytes(jw::Utf8ToUtf16(exchange), host); st != jw::ReadStatus::Ok)
    return Fail("host", exchange, ReadFailure(st), kExitRefused);

  HostRun run;
  std::string why;
  if (!PrepareRun(command, run, why)) return Fail("host", command[0], why, kExitRefused);
  const std::string answerPath = run.folder + "/JWC_TEMP.TXT";

  // From here on the folder's own file is away: every path puts it back.
  TempFileGuard guard(answerPath);
  if (!guard.MoveAside(why)) return Fail("host", answerPath, why, kExitNotWritten);
  if (!jw::WriteFileAtomic(jw::Utf8ToUtf16(answerPath), host)) {
    const std::string restored = guard.Restore();
    return Fail("host", answerPath, std::string(kWriteFailure) + restored, kExitNotWritten);
  }

  const ProcessResult result = RunProcess(run, timeout);

  jw::TJGdata drawing, answer;
  jw::AnswerReport report;
  bool present = true;
  if (!result.startFailure.empty()) {
    present = false;
  } else {
    report = jw::ReadAnswerFile(jw::Utf8ToUtf16(answerPath), {.exchange = &host, .draw = &answer});
    present = report.status == jw::ReadStatus::Ok;
  }

  std::string out;
  if (!result.startFailure.empty()) {
    out += "exit: not started: " + result.startFailure + "\n";
  } else if (result.interrupted) {
    out += "exit: ended by jwcx host on a signal (" + result.signalName + ")\n";
  } else if (result.timedOut) {
    out += "exit: ended after the timeout of " + Seconds(timeout) + " s\n";
  } else if (result.signal != 0) {
    out += "exit: crashed, killed by signal " + std::to_string(result.signal) + " (" + result.signalName + ")\n";
  } else {
    out += "exit: status " + std::to_string(result.status) + "\n";
  }
  const bool commandFailed = !result.startFailure.empty() || result.interrupted || result.timedOut || result.signal != 0 ||
                             result.status != 0;
  if (result.startFailure.empty()) {
    if (!present) {
      out += std::string("answer: missing (") + ReadFailure(report.status) +
             "): the host would find no answer\n";
    } else if (report.unchanged) {
      out += "answer: unchanged (no change: the user cancelled)\n";
    } else {
      out += "answer: changed\n";
      for (const jw::AnswerFinding& f : report.findings)
        out += answerPath + ":" + std::to_string(f.line) + ": " + f.reason + "\n";
      if (report.moreFindings > 0) out += answerPath + ": and " + std::to_string(report.moreFindings) + " more findings\n";
    }
    if (present) out += "summary: " + report.Summary() + "\n";
  }

  int status = kExitDone;
  if (haveSvg && present) {
    jw::TJGdata nothing;
    if (jw::TJwwReader(drawing).LoadBytes(host) != jw::ReadStatus::Ok) return OutOfMemory();
    const jw::TJGdata* overlay = report.unchanged ? &nothing : &answer;
    if (jw::preview::WriteSvgFile(jw::Utf8ToUtf16(svg), drawing, overlay, {}) != jw::preview::SvgFileStatus::Ok) {
      Fail("host", svg, kWriteFailure, kExitNotWritten);
      status = kExitNotWritten;
    } else {
      NoteOutput();
      out += "picture: " + svg + "\n";
    }
  }

  // The answer goes (or is kept), then the folder's own file comes back.
  if (keep && present) {
    std::string kept;
    if (guard.Moved()) {
      if (!guard.KeepBeside(kept, why)) {
        Fail("host", answerPath, why, kExitNotWritten);
        status = kExitNotWritten;
      } else {
        NoteOutput();
        out += "kept: " + kept + "\n";
      }
    } else {
      out += "kept: " + answerPath + "\n";
      guard.LeaveAnswer();
    }
  }
  const std::string restored = guard.Restore();
  if (!restored.empty()) {
    Fail("host", answerPath, restored.substr(2), kExitNotWritten);
    status = kExitNotWritten;
  }

  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("host", "<stdout>", kWriteFailure, kExitNotWritten);
  if (status != kExitDone) return status;
  if (commandFailed) return kExitCommandFailed;
  if (present && !report.unchanged && !report.findings.empty()) return kExitFound;
  return kExitDone;
}
#endif

}  // namespace jwcx
