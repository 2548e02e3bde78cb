// PLACEHOLDER: replaced by the real implementation.
#include <cstdio>
#include "jwcx.h"
namespace jwcx {
int RunCommand(const Args&) {
  std::fputs("jwcx run: not available yet\n", stderr);
  return 2;
}
}  // namespace jwcx
