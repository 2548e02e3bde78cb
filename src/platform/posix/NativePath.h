// Paths between the toolkit's UTF-16 and the POSIX calls' UTF-8 (internal).
#pragma once
#include <string>
#include <string_view>

#include "jw/Utf.h"

namespace jw::posix {

// False when the name cannot be passed on unchanged (empty, or with a NUL).
inline bool ToNativePath(const std::u16string& path, std::string& out) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  out.clear();
  AppendUtf16ToUtf8(out, path);
  return true;
}

inline std::u16string FromNative(std::string_view s) {
  std::u16string out;
  AppendUtf8ToUtf16(out, s);
  return out;
}

}  // namespace jw::posix
