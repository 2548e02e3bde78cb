// PLACEHOLDER: replaced by the real implementation.
#include "app/win32/Win32Dialog.h"
namespace jw {
int RunWin32Dialog(TForm1&) { return 2; }
}  // namespace jw
