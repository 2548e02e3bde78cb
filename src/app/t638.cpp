// The program body: the dialog on Windows, the headless flow with options.
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Unit1.h"
#include "jw/Platform.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "app/win32/Win32Dialog.h"
#include "jw/Utf.h"

namespace {

// A GUI program has no console of its own; when started from one, write
// there, otherwise to whatever the standard handles were redirected to.
void WriteStd(DWORD which, std::u16string_view text) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD done = 0;
  if (GetConsoleMode(h, &mode)) {
    WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  } else {
    const std::string bytes = jw::Utf16ToUtf8(text);
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // From the first allocation on, running out of memory ends the program
  // with its message and status 2 instead of an abort.
  const jw::OutOfMemoryExit oom("t638: out of memory\n");
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::u16string> args;
  for (int i = 1; argv != nullptr && i < argc; ++i) {
    args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  }
  if (argv != nullptr) LocalFree(argv);

  // Whatever else is passed (the exchange file's name, a shortcut's
  // arguments) is ignored: the user gets the dialog.
  if (args.empty() || !jw::IsHeadlessOption(args.front())) {
    jw::TForm1 form;
    return jw::RunWin32Dialog(form);
  }

  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) AttachConsole(ATTACH_PARENT_PROCESS);
  jw::HeadlessOutput io{[](std::u16string_view s) { WriteStd(STD_OUTPUT_HANDLE, s); },
                        [](std::u16string_view s) { WriteStd(STD_ERROR_HANDLE, s); }};
  return jw::RunHeadless(args, io);
}

#else
#include <cstdio>

#include "jw/Utf.h"

namespace {

void Write(std::FILE* f, std::u16string_view text) {
  const std::string bytes = jw::Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
}

}  // namespace

int main(int argc, char** argv) {
  // From the first allocation on, running out of memory ends the program
  // with its message and status 2 instead of an abort.
  const jw::OutOfMemoryExit oom("t638: out of memory\n");
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(jw::Utf8ToUtf16(argv[i]));
  // No window here: without options there is nothing to do but explain.
  jw::HeadlessOutput io{[](std::u16string_view s) { Write(stdout, s); },
                        [](std::u16string_view s) { Write(stderr, s); }};
  return jw::RunHeadless(args, io);
}
#endif
