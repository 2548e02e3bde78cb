#include "jw/Utf.h"

#include <cstdint>

#include "util/CodecSupport.h"

namespace jw {

void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes) {
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + bytes.size();
  // A UTF-8 sequence never yields more code units than it has bytes.
  out.reserve(out.size() + bytes.size());
  detail::AppendInPieces<4096, 4096 + 4>(
      out, first, end,
      [end](const unsigned char*& p, const unsigned char* stop, char16_t*& o) { detail::DecodeUtf8(p, stop, end, o); });
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string s;
  AppendUtf8ToUtf16(s, bytes);
  return s;
}

void AppendUtf16ToUtf8(std::string& out, std::u16string_view text) {
  const char16_t* const end = text.data() + text.size();
  // Three bytes per unit at most; a surrogate pair takes four for two. A
  // piece may end between the halves of a pair: it then takes the low half too.
  detail::AppendInPieces<1024, 3 * 1024 + 4>(out, text.data(), end, [end](const char16_t*& p, const char16_t* stop,
                                                                           char*& o) {
    if (stop < end && detail::IsHighSurrogate(stop[-1]) && detail::IsLowSurrogate(*stop)) ++stop;
    detail::Utf8Met met;
    o = detail::PutUtf8<detail::LoneSurrogates::Replace, false>(p, stop, o, met);
    p = stop;
  });
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string s;
  AppendUtf16ToUtf8(s, text);
  return s;
}

}  // namespace jw
