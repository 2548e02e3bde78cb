// The native dialog of t638.exe.
#pragma once

namespace jw {

class TForm1;

// Creates the window over the given model, runs the message loop until the
// form has closed, and returns the process exit status.
int RunWin32Dialog(TForm1& form);

}  // namespace jw
