// Where the tool finds its files, derived from the executable's full path.
#pragma once
#include <string>
#include <string_view>

namespace jw {

// The folder part of a path, ending with its separator ("" when there is none).
std::u16string FolderOf(std::u16string_view path);

// The path with the file name's extension replaced by ".dat" (appended when
// the name has none).
std::u16string SettingsPathFor(std::u16string_view exePath);

}  // namespace jw
