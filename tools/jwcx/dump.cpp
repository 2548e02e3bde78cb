// jwcx dump EXCHANGE: the loaded object as one JSON document.
#include <cstdio>
#include <string>

#include "jw/JwwGaibu.h"
#include "json.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

const char kHelp[] =
    "usage: jwcx dump [--brief] EXCHANGE\n"
    "\n"
    "Loads the exchange file the way the tool does and prints the object as one\n"
    "JSON document (UTF-8): the environment, the host's current attributes, the\n"
    "layer tables, every stored entity by kind and the working state. Keys are\n"
    "the field names; numbers read back to the same value. jwcx hostfile turns\n"
    "the JSON back into an exchange file.\n"
    "\n"
    "  --brief   leave out what still has its default value: unused indicated\n"
    "            points, empty names, default colours, empty entity arrays; a\n"
    "            table that is left keys the entries it keeps by their index\n"
    "\n"
    "Exit status: 0 printed; 2 wrong usage, the file missing or unreadable, or out\n"
    "of memory before any output (nothing is printed); 3 standard output could\n"
    "not be written, or was cut short.\n";

}  // namespace

// Loads the file completely before the JsonWriter exists, so a failed load prints no half
// document.
int DumpCommand(const Args& args) {
  // args is const, and --brief has to be taken out so that ExpectOneFile sees the file argument
  // alone.
  Args rest = args;
  bool brief = false;
  // --brief is recognised as the first argument and nowhere else.
  if (!rest.empty() && rest[0] == "--brief") {
    brief = true;
    rest.erase(rest.begin());
  }
  // A negative status means go on; zero or more is the exit status to end with.
  if (const int status = ExpectOneFile("dump", rest, kHelp); status >= 0) return status;
  jw::TJGdata g;
  if (const jw::ReadStatus read = LoadExchange(g, jw::Utf8ToUtf16(rest[0])); read != jw::ReadStatus::Ok)
    return Fail("dump", rest[0], ReadFailure(read), kExitRefused);
  JsonWriter j(stdout);
  Dump(j, g, brief);
  // JsonWriter holds back up to 1 MiB and has no destructor that writes it, so without Finish the
  // end of the document would be lost. Finish also reports a write that failed earlier.
  if (!j.Finish()) return Fail("dump", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
