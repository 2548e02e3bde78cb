// jwcx host EXCHANGE [--svg OUT.svg] [--timeout S] [--keep] -- COMMAND [ARGS...]:
// runs an external command as the host runs one, in its own folder with the
// exchange file beside it, then reads its answer through the answer reader.
// Nothing in that folder is lost: a JWC_TEMP.TXT already there is moved aside
// under a name of its own and put back whatever happens.
#include <algorithm>
#include <charconv>
#include <cstdint>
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
    "  1. One run per folder: where another jwcx host runs a command in\n"
    "     COMMAND's folder, this one refuses at once and touches nothing.\n"
    "  2. EXCHANGE's bytes are written as JWC_TEMP.TXT into COMMAND's folder; a\n"
    "     JWC_TEMP.TXT already there is first moved aside (to\n"
    "     JWC_TEMP.TXT.jwcx-host-aside) and put back at the end, whatever\n"
    "     happens: the command crashing, the timeout, Ctrl+C or a termination\n"
    "     signal. Only a kill that cannot be caught leaves it under that name;\n"
    "     the next run then names it and refuses until it is put back.\n"
    "  3. COMMAND runs in its folder with ARGS and nothing else, and is waited\n"
    "     for. A .exe runs under Wine in the host's code page, 932 (the locale\n"
    "     ja_JP.UTF-8, whatever LANG says; it must be installed), without\n"
    "     Wine's debugger. What the command leaves running is ended: at once in\n"
    "     its process group, after a grace of a second outside it; Wine's own\n"
    "     server and system processes are left to end by themselves.\n"
    "  4. The file is read back as jwcx check reads an answer, and reported:\n"
    "       exit:       the command's exit status, or how it was ended: a signal,\n"
    "                   a Windows exception by name and code, the timeout\n"
    "       code page:  for a .exe, the one it ran in\n"
    "       left running: how many processes it left that jwcx host ended\n"
    "       answer:     changed; unchanged (no change: the user cancelled),\n"
    "                   said only after exit status 0, else just unchanged;\n"
    "                   or missing\n"
    "       then check's findings, one ANSWER:LINE: reason each, and\n"
    "       summary: what the answer adds, by kind, and on which layers\n"
    "  5. The answer is removed, unless --keep is given.\n"
    "\n"
    "Options:\n"
    "  --svg OUT.svg   draw EXCHANGE with the answer on top (as jwcx svg)\n"
    "  --timeout S     end the command (and what it started) after S seconds\n"
    "                  (default 60); the report says so\n"
    "  --keep          keep the answer: as JWC_TEMP.TXT when nothing was moved\n"
    "                  aside, else beside it under the name the report gives\n"
    "\n"
    "Exit status (the first that applies):\n"
    "  2  wrong usage; EXCHANGE or COMMAND cannot be read or started; another\n"
    "     run holds the folder; the folder's own file is still aside from a\n"
    "     killed run; a .exe without Wine or the host's locale\n"
    "  3  the picture, or the folder's own file, could not be written\n"
    "  4  the command failed (exit status not 0), crashed (a signal, a Windows\n"
    "     exception), was ended by the timeout or a signal, or how it ended\n"
    "     cannot be known\n"
    "  5  the command ended with status 0 but left no answer: JWC_TEMP.TXT is\n"
    "     gone, or is no file that can be read\n"
    "  1  check found something in the answer\n"
    "  0  the command ended with status 0 and its answer reads cleanly\n";

// Returns the exit status, so that a wrong argument can be answered with a single return.
int Usage(const std::string& why) { return Fail("host", "", why, kExitRefused, std::string("\n") + kHelp); }

// "0xC0000005", as Windows codes are written.
std::string Hex(std::uint32_t code) {
  // A 32-bit code has at most 8 hex digits, so the buffer is ample. to_chars writes them in lower
  // case, without prefix or leading zeros.
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, code, 16);
  std::string text(buf, r.ptr);
  for (char& c : text) c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  // Pads to 8 digits: 0x5 gives "5" and becomes "0x00000005". The min keeps the unsigned
  // subtraction from wrapping below zero.
  return "0x" + std::string(8 - std::min<std::size_t>(text.size(), 8), '0') + text;
}

// Shortest form that reads back to the same value: 60 gives "60", 2.5 gives "2.5".
std::string Seconds(double s) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, s);
  return std::string(buf, r.ptr);
}

}  // namespace

// The order is the contract here: read EXCHANGE, prepare the run, lock the folder, move its own
// file aside, write the exchange file, run the command, read the answer, draw, keep or drop the
// answer, restore, and print last. After the run, failures to write are noted in status and the
// work goes on, so that the folder is still put in order.
int HostCommand(const Args& args) {
  std::string exchange, svg;
  bool haveSvg = false, keep = false;
  double timeout = 60;
  std::vector<std::string> command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Ends the parsing: what follows belongs to the command, even a --help or --keep among its
    // arguments.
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
        // The number must use up the whole text, so "10s" is refused. from_chars also accepts
        // "nan" and "inf": the negated test !(timeout > 0) catches the first, since comparisons
        // with NaN are false, and the upper limit of one day catches the second.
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
  // Read into memory before the folder is touched. EXCHANGE may itself be the JWC_TEMP.TXT that is
  // about to be moved aside, and the bytes are needed again later for the comparison and the
  // picture.
  if (const jw::ReadStatus st = jw::ReadFileBytes(jw::Utf8ToUtf16(exchange), host); st != jw::ReadStatus::Ok)
    return Fail("host", exchange, ReadFailure(st), kExitRefused);

  HostRun run;
  std::string why;
  // Has to come before the lock, as it fills run.folder, which names both the folder to lock and
  // the place of the answer.
  if (!PrepareRun(command, run, why)) return Fail("host", command[0], why, kExitRefused);
  const std::string answerPath = run.folder + "/JWC_TEMP.TXT";
  // Declared before guard and therefore destroyed after it, so the lock object outlives the
  // handling of the folder's file on every return.
  FolderLock lock;
  if (!lock.Take(run.folder, why)) return Fail("host", run.folder, why, kExitRefused);

  // From here on the folder's own file is away: every path puts it back.
  TempFileGuard guard(answerPath);
  // Asked before this run moves anything: a file still aside from an earlier run is a reason to
  // refuse, whereas a move that fails counts as a write failure.
  if (guard.LeftAside(why)) return Fail("host", answerPath, why, kExitRefused);
  if (!guard.MoveAside(why)) return Fail("host", answerPath, why, kExitNotWritten);
  if (!jw::WriteFileAtomic(jw::Utf8ToUtf16(answerPath), host)) {
    // Restore returns an empty string when all went well, else a text made to be appended to
    // another message, which is how it is used here.
    const std::string restored = guard.Restore();
    return Fail("host", answerPath, std::string(kWriteFailure) + restored, kExitNotWritten);
  }

  const ProcessResult result = RunProcess(run, timeout);

  jw::TJGdata drawing, answer;
  jw::AnswerReport report;
  bool present = true;
  // When the command never started, the file in the folder is still the copy of EXCHANGE written
  // above. Reading it would report an unchanged answer, so it counts as not present.
  if (!result.startFailure.empty()) {
    present = false;
  } else {
    // host serves as the reference for "unchanged", and answer receives what the answer draws, for
    // use as the overlay of the picture.
    report = jw::ReadAnswerFile(jw::Utf8ToUtf16(answerPath), {.exchange = &host, .draw = &answer});
    present = report.status == jw::ReadStatus::Ok;
  }

  std::string out;
  // The first cause that applies is the one told. A result that has both timedOut and a signal set
  // is reported as a timeout, not as a crash, so the order of these branches matters.
  if (!result.startFailure.empty()) {
    out += "exit: not started: " + result.startFailure + "\n";
  } else if (result.interrupted) {
    out += "exit: ended by jwcx host on a signal (" + result.signalName + ")\n";
  } else if (result.timedOut) {
    out += "exit: ended after the timeout of " + Seconds(timeout) + " s\n";
  } else if (!result.endUnknown.empty()) {
    out += "exit: unknown: " + result.endUnknown + "\n";
  } else if (result.signal != 0) {
    out += "exit: crashed, killed by signal " + std::to_string(result.signal) + " (" + result.signalName + ")\n";
  } else if (result.exception != 0) {
    out += "exit: crashed on a Windows exception: " + result.exceptionName + " (" + Hex(result.exception) + ")\n";
  } else {
    out += "exit: status " + std::to_string(result.status);
    if (!result.uncaughtCxx.empty()) out += " (aborted on an uncaught C++ exception: " + result.uncaughtCxx + ")";
    out += "\n";
  }
  // Covers an abnormal end as well as a status other than 0; it decides the wording for an
  // unchanged answer and, further down, the exit status.
  const bool commandFailed = !result.EndedNormally() || result.status != 0;
  if (run.windows && result.startFailure.empty())
    out += "code page: " + std::to_string(kHostCodePage) + " (Wine in " + kHostLocale + ")\n";
  if (result.leftRunning > 0)
    out += "left running: " + std::to_string(result.leftRunning) + " process" + (result.leftRunning == 1 ? "" : "es") +
           " the command started, ended by jwcx host\n";
  if (result.startFailure.empty()) {
    if (!present) {
      out += std::string("answer: missing (") + ReadFailure(report.status) +
             "): the host would find no answer\n";
    } else if (report.unchanged) {
      // Only a command that ended well may be taken to have been cancelled.
      out += commandFailed ? "answer: unchanged\n" : "answer: unchanged (no change: the user cancelled)\n";
    } else {
      out += "answer: changed\n";
      for (const jw::AnswerFinding& f : report.findings)
        out += answerPath + ":" + std::to_string(f.line) + ": " + f.reason + "\n";
      if (report.moreFindings > 0) out += answerPath + ": and " + std::to_string(report.moreFindings) + " more findings\n";
    }
    // Printed whenever the answer could be read, also after a failed command.
    if (present) out += "summary: " + report.Summary() + "\n";
  }

  // Collects write failures from here on; returning at once would skip the steps below that keep
  // the answer and restore the folder.
  int status = kExitDone;
  if (haveSvg && present) {
    jw::TJGdata nothing;
    // Loaded from the bytes in memory, since the file in the folder may have been rewritten by the
    // command.
    if (jw::TJwwReader(drawing).LoadBytes(host) != jw::ReadStatus::Ok) return OutOfMemory();
    // An unchanged answer is EXCHANGE itself and adds nothing, so an empty object is laid on top
    // in its place.
    const jw::TJGdata* overlay = report.unchanged ? &nothing : &answer;
    // The picture of an answer the host would not take as it is says so;
    // the findings are in this report.
    jw::preview::SvgOptions pictured;
    if (!report.unchanged) {
      // The listed findings plus those merely counted: 100 in the list and 20 more give 120.
      pictured.answerFindings = static_cast<int64_t>(report.findings.size()) + report.moreFindings;
      pictured.findingsHint = "the report of jwcx host";
    }
    if (jw::preview::WriteSvgFile(jw::Utf8ToUtf16(svg), drawing, overlay, pictured) != jw::preview::SvgFileStatus::Ok) {
      // The result of Fail is dropped on purpose; status carries the failure while the clean-up
      // continues.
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
    // If the folder had a JWC_TEMP.TXT of its own, that file needs the name back, so the answer
    // must move to another name before Restore. Otherwise the answer can stay where it is, and the
    // guard is told to leave it.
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
    // The text from Restore starts with a two-character separator meant for appending; standing
    // alone it is cut off.
    Fail("host", answerPath, restored.substr(2), kExitNotWritten);
    status = kExitNotWritten;
  }

  // The report goes out after the folder has been restored, so a closed standard output cannot get
  // in the way of that.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("host", "<stdout>", kWriteFailure, kExitNotWritten);
  // The first that applies wins. A command that exits with 1 and leaves no answer gives
  // kExitCommandFailed, not kExitNoAnswer, and findings count only when the run itself went well.
  if (status != kExitDone) return status;
  if (commandFailed) return kExitCommandFailed;
  if (!present) return kExitNoAnswer;
  if (!report.unchanged && !report.findings.empty()) return kExitFound;
  return kExitDone;
}
#endif

}  // namespace jwcx
