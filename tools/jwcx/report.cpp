#include "report.h"

#include <cstdio>

namespace jwcx {

std::string FailureLine(std::string_view cmd, std::string_view where, std::string_view reason) {
  std::string line = "jwcx";
  if (!cmd.empty()) line.append(" ").append(cmd);
  line += ": ";
  if (!where.empty()) line.append(where).append(": ");
  line.append(reason);
  line += '\n';
  return line;
}

std::string ExitStatusHelp() {
  std::string text = "Exit status:\n";
  for (const ExitStatusRow& row : kExitStatuses) text.append("  ").append(std::to_string(row.status)).append("  ").append(row.meaning).append("\n");
  return text;
}

int ExpectOneFile(std::string_view cmd, const std::vector<std::string>& args, const char* help) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(help, stdout);
    return kExitDone;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    return Fail(cmd, "", "expected one exchange file", kExitRefused, std::string("\n") + help);
  return -1;
}

namespace {

void Put(std::string_view s) noexcept {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), stderr);
}

bool outputBegun = false;
// The command's name for the out-of-memory line, kept before anything can fail.
char runCommand[32] = "";

}  // namespace

int Fail(std::string_view cmd, std::string_view where, std::string_view reason, int status,
         std::string_view more) noexcept {
  // Once output has begun, "nothing is written" would be untrue.
  if (status == kExitRefused && outputBegun) status = kExitNotWritten;
  // Piece by piece: a failure line must get out even when memory has run out.
  Put("jwcx");
  if (!cmd.empty()) {
    Put(" ");
    Put(cmd);
  }
  Put(": ");
  if (!where.empty()) {
    Put(where);
    Put(": ");
  }
  Put(reason);
  Put("\n");
  Put(more);
  std::fflush(stderr);
  return status;
}

void NoteOutput() noexcept { outputBegun = true; }

bool OutputBegun() noexcept { return outputBegun; }

void StartRun(const char* cmd) noexcept {
  outputBegun = false;
  std::size_t n = 0;
  // Command names are short ASCII words; anything else is cut or shown as '?'.
  for (; cmd != nullptr && cmd[n] != '\0' && n + 1 < sizeof runCommand; ++n) {
    const char c = cmd[n];
    runCommand[n] = c > ' ' && c < 127 ? c : '?';
  }
  runCommand[n] = '\0';
}

int RunFailure(std::string_view reason) noexcept {
  return Fail(runCommand, "", reason, outputBegun ? kExitNotWritten : kExitRefused);
}

int OutOfMemory() noexcept {
  return RunFailure(outputBegun ? "out of memory; the output is cut short" : "out of memory; nothing is written");
}

int ObjectFailure(const jw::TJGdata& g) noexcept {
  if (g.Failure() != jw::TJwwFailure::EscapeHook) return OutOfMemory();
  return RunFailure(outputBegun ? "the progress display failed; the output is cut short"
                                : "the progress display failed; nothing is written");
}

jw::TJGdata& DrawingForTheRun() {
  // A process that runs commands in turn (the tests do) gives the last
  // run's back first.
  static jw::TJGdata* drawing = nullptr;
  delete drawing;
  drawing = nullptr;
  drawing = new jw::TJGdata;
  return *drawing;
}

}  // namespace jwcx
