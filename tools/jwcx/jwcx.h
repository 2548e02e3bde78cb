// Subcommands of jwcx. Each takes its own arguments (after the subcommand's
// name) and returns the process exit status.
#pragma once
#include <string>
#include <vector>

#include "fields.h"

namespace jw {
class TJGdata;
}

namespace jwcx {

using Args = std::vector<std::string>;  // UTF-8

int RunCommand(const Args& args);
int DumpCommand(const Args& args);
int LintCommand(const Args& args);
int StatCommand(const Args& args);
int ReemitCommand(const Args& args);
int SvgCommand(const Args& args);
int CheckCommand(const Args& args);
int HostfileCommand(const Args& args);
int HostCommand(const Args& args);

}  // namespace jwcx
