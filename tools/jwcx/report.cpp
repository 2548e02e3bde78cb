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

int Fail(std::string_view cmd, std::string_view where, std::string_view reason, int status, std::string_view more) {
  std::string text = FailureLine(cmd, where, reason);
  text.append(more);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return status;
}

}  // namespace jwcx
