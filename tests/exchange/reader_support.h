// Helpers shared by the reader's tests.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "util/Utf.h"

namespace reader_test {

inline const std::string kBom = "\xEF\xBB\xBF";

inline std::u16string U(std::string_view utf8) { return jw::Utf8ToUtf16(utf8); }
inline std::string U8(std::u16string_view text) { return jw::Utf16ToUtf8(text); }

// A fresh object that has read utf8 as a UTF-8 file with its mark.
inline std::unique_ptr<jw::TJGdata> Load(std::string_view utf8) {
  auto g = std::make_unique<jw::TJGdata>();
  g->LoadTempBytes(kBom + std::string(utf8));
  return g;
}

inline std::u16string Fixture(const char* name) { return U(std::string(T638_FIXTURES) + "reader/" + name); }

inline std::unique_ptr<jw::TJGdata> LoadFixture(const char* name) {
  auto g = std::make_unique<jw::TJGdata>();
  g->OpenTempFile(Fixture(name));
  return g;
}

}  // namespace reader_test
