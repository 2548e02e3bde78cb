// The one error path of jwcx: every failure is one line on standard error,
//   jwcx CMD: WHERE: reason
// where WHERE is a file, a script's FILE:LINE, or left out when the failure
// concerns no file (a wrong option).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jw/JwwReader.h"
#include "jw/Platform.h"

namespace jwcx {

// The one table of exit statuses: every subcommand returns one of these and
// 'jwcx --help' prints them. No status has two meanings.
constexpr int kExitDone = 0;
constexpr int kExitFound = 1;       // lint, check: something was reported
constexpr int kExitRefused = 2;     // wrong usage, a wrong script, an input not read, out of memory
constexpr int kExitNotWritten = 3;  // an output could not be written
constexpr int kExitCommandFailed = 4;  // host: the command it ran failed or was ended
constexpr int kExitNoAnswer = 5;       // host: the command ended well but left no answer
struct ExitStatusRow {
  int status;
  const char* meaning;
};
inline constexpr ExitStatusRow kExitStatuses[] = {
    {kExitDone, "done; lint, check: nothing to report"},
    {kExitFound, "lint, check: something was reported"},
    {kExitRefused, "wrong usage, a wrong script, an input file that could not be read, or out of\n"
                   "     memory before any output: nothing is written"},
    {kExitNotWritten, "an output could not be written, or was cut short (out of memory once output\n"
                      "     had begun; run: also a file a script reads or writes)"},
    {kExitCommandFailed, "host: the command failed (a status other than 0), crashed, or was ended by\n"
                         "     the timeout or a signal, or how it ended cannot be known"},
    {kExitNoAnswer, "host: the command ended with status 0 but left no answer to read (it deleted\n"
                    "     JWC_TEMP.TXT, or put something else in its place)"},
};
// The table as --help prints it.
std::string ExitStatusHelp();

// The line for a failure, with its line break.
std::string FailureLine(std::string_view cmd, std::string_view where, std::string_view reason);
// Writes the failure's line, then `more` (usage text) when given, to
// standard error and returns status. Allocates nothing.
int Fail(std::string_view cmd, std::string_view where, std::string_view reason, int status,
         std::string_view more = {}) noexcept;

// Every subcommand calls this once its output has begun (standard output
// written to, a file replaced): from then on a failure cannot say "nothing
// is written" (status 2), and out of memory is status 3.
void NoteOutput() noexcept;
bool OutputBegun() noexcept;
// main: a fresh run, its command's name kept (cut short) for OutOfMemory.
void StartRun(const char* cmd) noexcept;
// A failure of the whole run (what escaped a command), under the command's
// name, without allocating: status 2, or 3 once output has begun.
int RunFailure(std::string_view reason) noexcept;
// RunFailure for running out of memory.
int OutOfMemory() noexcept;
// RunFailure for an object that failed (TJGdata::Failed), in the words of
// its cause.
int ObjectFailure(const jw::TJGdata& g) noexcept;

// Why a file was not read, in the words of a failure line.
inline const char* ReadFailure(jw::ReadStatus status) {
  switch (status) {
    case jw::ReadStatus::Ok: return "read";
    case jw::ReadStatus::Missing: return "no such file";
    case jw::ReadStatus::NotAFile: return "not a file";
    case jw::ReadStatus::ReadError: return "cannot be read";
    case jw::ReadStatus::OutOfMemory: return "out of memory";
  }
  return "cannot be read";
}
inline constexpr const char* kWriteFailure = "cannot be written";

// For the commands that take just one exchange file: -1 when args are that
// file, else the status to return (the help asked for, or wrong usage).
int ExpectOneFile(std::string_view cmd, const std::vector<std::string>& args, const char* help);

// A fresh object for a command to load a whole drawing into, kept until the
// process ends and left to the system then: giving a million entities back
// one by one took as long as a tenth of their load. One per run: it
// replaces the one before.
jw::TJGdata& DrawingForTheRun();

// Loads the exchange file at path into g, as OpenTempFile does, and tells why it could not.
inline jw::ReadStatus LoadExchange(jw::TJGdata& g, std::u16string_view path) {
  jw::TJwwReader reader(g);
  return reader.LoadFile(std::u16string(path));
}

}  // namespace jwcx
