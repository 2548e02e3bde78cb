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

int Fail(std::string_view cmd, std::string_view where, std::string_view reason, int status, std::string_view more) {
  std::string text = FailureLine(cmd, where, reason);
  text.append(more);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return status;
}

}  // namespace jwcx
