// host_probe: a small Windows command for the tests of jwcx host under Wine.
//
//   host_probe text   answers with "長さ 5000" and with the host's first text
//                     followed by its length in characters: both come out
//                     right only in the host's code page
//   host_probe av     ends on an access violation
//   host_probe stack  ends on a stack overflow
//   host_probe msvc   ends on an uncaught C++ exception as a Visual C++
//                     program raises it
//   host_probe throw  ends on an uncaught C++ exception of its own runtime
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace {

int* volatile gNowhere = nullptr;

int Deeper(int n);
int (*volatile gDeeper)(int) = Deeper;

// Each call holds a page of its own: the stack runs out.
int Deeper(int n) {
  volatile char page[4096];
  page[0] = static_cast<char>(n);
  return gDeeper(n + 1) + page[0];
}

std::u16string Folder() {
  const std::u16string path = jw::ExecutablePath();
  return path.substr(0, path.find_last_of(u"\\/") + 1);
}

int Text() {
  const std::u16string exchange = Folder() + u"JWC_TEMP.TXT";
  jw::TJGdata data;
  if (!data.OpenTempFile(exchange) || data.EntTextN < 1) {
    std::fputs("host_probe: no text in JWC_TEMP.TXT\n", stderr);
    return 1;
  }
  const std::u16string first = data.EntText[0].st;
  std::u16string length;
  for (const char c : std::to_string(first.size())) length += static_cast<char16_t>(c);
  data.S_Init();
  data.S_Text(1, 0, 0, 100, 0, u"長さ 5000");
  data.S_Text(1, 0, -10, 100, -10, first + u" " + length);
  return data.SaveTempFile(exchange) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "text") return Text();
  if (mode == "av") *gNowhere = 1;
  if (mode == "stack") return Deeper(0);
  if (mode == "msvc") ::RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (mode == "throw") throw std::runtime_error("host_probe");
  std::fputs("usage: host_probe text|av|stack|msvc|throw\n", stderr);
  return 2;
}
