/*
 * Splits a path after its last separator to get the folder, and from the file name's last dot to
 * get the settings path.
 */
#include "app/AppPaths.h"

namespace jw {

namespace {

#ifdef _WIN32
// The colon ends a bare drive: C:x has the folder C: and the name x.
constexpr std::u16string_view kSeparators = u"\\/:";
#else
constexpr std::u16string_view kSeparators = u"/";
#endif

// Index just past the last separator: where the file name starts.
size_t NameStart(std::u16string_view path) {
  const size_t p = path.find_last_of(kSeparators);
  return p == std::u16string_view::npos ? 0 : p + 1;
}

}  // namespace

std::u16string FolderOf(std::u16string_view path) { return std::u16string(path.substr(0, NameStart(path))); }

std::u16string SettingsPathFor(std::u16string_view exePath) {
  const size_t nameStart = NameStart(exePath);
  const size_t dot = exePath.rfind(u'.');
  // A dot before the name belongs to a folder: a.b/tool becomes a.b/tool.dat, b/tool.exe becomes
  // b/tool.dat.
  const size_t stemEnd = (dot == std::u16string_view::npos || dot < nameStart) ? exePath.size() : dot;
  std::u16string out(exePath.substr(0, stemEnd));
  out += u".dat";
  return out;
}

}  // namespace jw
