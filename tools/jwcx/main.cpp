// jwcx: the exchange toolkit from the command line.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "jwcx.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Pages.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace {

const char kUsage[] =
    "usage: jwcx COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  run     [--in EXCHANGE] --out ANSWER [SCRIPT]   run a script of toolkit calls\n"
    "  dump    [--brief] EXCHANGE                      print a loaded exchange file as JSON\n"
    "  lint    EXCHANGE                                report lines that are ignored or misread\n"
    "  stat    EXCHANGE                                encoding, counts and load time\n"
    "  reemit  EXCHANGE ANSWER [OPTIONS]               load and send every entity back\n"
    "  svg     EXCHANGE [ANSWER] [-o OUT.svg]          draw the file, and the answer on top\n"
    "  check   ANSWER [--exchange EXCHANGE]            read an answer as the host reads it\n"
    "  hostfile JSON [-o OUT] [--encoding E]           the exchange file for a dumped state\n"
    "  host    EXCHANGE [OPTIONS] -- COMMAND [ARGS]    run an external command as the host does\n"
    "\n"
    "'jwcx COMMAND --help' explains one command.\n"
    "\n"
    "A failure is one line on standard error, 'jwcx COMMAND: FILE: reason' (the\n"
    "file left out when none is concerned), such as 'jwcx dump: a.txt: no such file'.\n"
    "\n";

int Dispatch(const std::string& cmd, const jwcx::Args& rest) {
  if (cmd == "run") return jwcx::RunCommand(rest);
  if (cmd == "dump") return jwcx::DumpCommand(rest);
  if (cmd == "lint") return jwcx::LintCommand(rest);
  if (cmd == "stat") return jwcx::StatCommand(rest);
  if (cmd == "reemit") return jwcx::ReemitCommand(rest);
  if (cmd == "svg") return jwcx::SvgCommand(rest);
  if (cmd == "check") return jwcx::CheckCommand(rest);
  if (cmd == "hostfile") return jwcx::HostfileCommand(rest);
  if (cmd == "host") return jwcx::HostCommand(rest);
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs((kUsage + jwcx::ExitStatusHelp()).c_str(), stdout);
    return 0;
  }
  return jwcx::Fail("", "", "unknown command '" + cmd + "'", jwcx::kExitRefused, std::string("\n") + kUsage);
}

// Everything that allocates runs inside the handler, and running out of
// memory is reported from text kept beforehand: jwcx never aborts.
int Main(const jwcx::Args& all) {
  if (all.empty()) return jwcx::Fail("", "", "no command given", jwcx::kExitRefused, std::string("\n") + kUsage);
  const std::string& cmd = all.front();
  return Dispatch(cmd, jwcx::Args(all.begin() + 1, all.end()));
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 on Windows and are handed on as UTF-8.
int wmain(int argc, wchar_t** argv) {
  char name[32] = "";
  for (std::size_t n = 0; argc > 1 && argv[1][n] != L'\0' && n + 1 < sizeof name; ++n)
    name[n] = argv[1][n] > L' ' && argv[1][n] < 127 ? static_cast<char>(argv[1][n]) : '?';
  jwcx::StartRun(name);
  jw::RemoveUnfinishedFilesOnInterrupt();
  try {
    jwcx::Args all;
    for (int i = 1; i < argc; ++i)
      all.push_back(jw::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]))));
    return Main(all);
#else
int main(int argc, char** argv) {
  jw::OfferHeapHugePages();
  jwcx::StartRun(argc > 1 ? argv[1] : "");
  // Ctrl+C and the termination signals leave no temporary file beside an
  // output; the old file stays as it was.
  jw::RemoveUnfinishedFilesOnInterrupt();
  try {
    return Main(jwcx::Args(argv + 1, argv + argc));
#endif
  } catch (const std::bad_alloc&) {
    return jwcx::OutOfMemory();
  } catch (const std::exception& e) {
    // Never an abort: whatever escaped a command is one failure like any other.
    return jwcx::RunFailure(e.what());
  } catch (...) {
    return jwcx::RunFailure("unexpected failure");
  }
}
