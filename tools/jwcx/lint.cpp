// PLACEHOLDER: replaced by the real implementation.
#include <cstdio>
#include "jwcx.h"
namespace jwcx {
int LintCommand(const Args&) {
  std::fputs("jwcx lint: not available yet\n", stderr);
  return 2;
}
}  // namespace jwcx
