// PLACEHOLDER: replaced by the real implementation.
#include "platform/Platform.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace jw {
bool LoadTextFile(const std::u16string& path, TextFile& out) { return false; }
void AppendAnsi(std::string& out, std::u16string_view text) {}
bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) { return false; }
bool FileExistsSafe(const std::u16string& name) { return false; }
bool DeleteFileSafe(const std::u16string& name) { return false; }
std::u16string ExecutablePath() { return {}; }
bool EscapePressed() { return false; }
void SetEscapeHook(std::function<bool()> hook) {}
void MessageBeepDefault() {}
void ShowMessageBox(const std::u16string& caption, const std::u16string& text) {}
}  // namespace jw
