// PLACEHOLDER: replaced by the real program body.
#include <cstdio>
int main() {
  std::fputs("t638: not available yet\n", stderr);
  return 2;
}
