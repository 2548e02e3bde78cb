// PLACEHOLDER: replaced by the real implementation.
#include <cstdio>
#include "jwcx.h"
namespace jwcx {
int DumpCommand(const Args&) {
  std::fputs("jwcx dump: not available yet\n", stderr);
  return 2;
}
}  // namespace jwcx
