// The dialog's flow without a window: show, apply the given inputs as the
// user would, then OK or Cancel, for scripts and tests.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jw {

struct HeadlessOutput {
  std::function<void(std::u16string_view)> out;  // standard output
  std::function<void(std::u16string_view)> err;  // standard error
};

// args: the command line without the program name. Returns the exit status:
// 0 answer written or cancelled, 1 no answer (a size refused or the file not
// writable), 2 a wrong option or value, 3 the answer written but not the
// preview. Out of memory ends the process with status 2 and a message on
// standard error.
int RunHeadless(const std::vector<std::u16string>& args, const HeadlessOutput& io);

// True when `arg` names one of RunHeadless's "--" options, with or without
// "=VALUE". Only such a first argument asks for the flow without a window:
// anything else a host or a shortcut passes is no command line of ours.
bool IsHeadlessOption(std::u16string_view arg);

std::u16string HeadlessUsage();
std::u16string HeadlessHelp();

}  // namespace jw
