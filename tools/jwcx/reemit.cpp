// PLACEHOLDER: replaced by the real implementation.
#include <cstdio>
#include "jwcx.h"
namespace jwcx {
int ReemitCommand(const Args&) {
  std::fputs("jwcx reemit: not available yet\n", stderr);
  return 2;
}
}  // namespace jwcx
