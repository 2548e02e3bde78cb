// PLACEHOLDER: replaced by the real implementation.
#include <cstdio>
#include "jwcx.h"
namespace jwcx {
int StatCommand(const Args&) {
  std::fputs("jwcx stat: not available yet\n", stderr);
  return 2;
}
}  // namespace jwcx
