// Text decoding, encoding and line splitting that do not depend on the OS.
#include "platform/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {
namespace detail {

void AppendUtf8Decoded(std::u16string& out, std::string_view bytes) {
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + bytes.size();
  // A UTF-8 sequence never yields more code units than it has bytes.
  ReserveMore(out, bytes.size());
  AppendInPieces<4096, 4096 + 4>(out, first, end, [end](const unsigned char*& p, const unsigned char* stop,
                                                         char16_t*& o) {
    while (p < stop) {
      WidenAscii(p, stop, o);
      if (p == stop) break;
      const unsigned lead = *p;
      int need;
      std::uint32_t cp;
      unsigned lo = 0x80, hi = 0xBF;  // allowed range of the next byte
      if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;       // overlong
        else if (lead == 0xED) hi = 0x9F;  // surrogates
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;       // overlong
        else if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
      } else {
        *o++ = kReplacement;
        ++p;
        continue;
      }
      ++p;
      bool ok = true;
      for (int k = 0; k < need; ++k) {
        if (p == end || *p < lo || *p > hi) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (*p & 0x3Fu);
        lo = 0x80;
        hi = 0xBF;
        ++p;
      }
      // One U+FFFD stands for the whole ill-formed prefix consumed so far.
      if (!ok) {
        *o++ = kReplacement;
      } else if (cp >= 0x10000) {
        cp -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        *o++ = static_cast<char16_t>(cp);
      }
    }
  });
}

void AppendUtf8Encoded(std::string& out, std::u16string_view text) {
  const char16_t* const end = text.data() + text.size();
  // Three bytes per unit at most; a surrogate pair takes four for two.
  AppendInPieces<1024, 3 * 1024 + 4>(out, text.data(), end, [end](const char16_t*& p, const char16_t* stop,
                                                                   char*& o) {
    while (p < stop) {
      NarrowAscii(p, stop, o);
      if (p == stop) break;
      std::uint32_t c = *p++;
      if (IsHighSurrogate(static_cast<char16_t>(c)) && p < end && IsLowSurrogate(*p)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00u);
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = kReplacement;
      }
      if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  });
}

}  // namespace detail

namespace {

void AppendUtf16Decoded(std::u16string& out, std::string_view bytes, bool bigEndian) {
  const bool swap = bigEndian != (std::endian::native == std::endian::big);
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + (bytes.size() & ~std::size_t{1});
  detail::ReserveMore(out, bytes.size() / 2 + 1);
  detail::AppendInPieces<8192, 4096 + 2>(out, first, end, [end, swap](const unsigned char*& p, const unsigned char* stop,
                                                          char16_t*& o) {
    char16_t* const from = o;
    const std::size_t units = static_cast<std::size_t>(stop - p) / 2;
    std::memcpy(o, p, units * 2);
    p += units * 2;
    o += units;
    if (swap) {
      for (char16_t* q = from; q < o; ++q) *q = static_cast<char16_t>((*q << 8) | (*q >> 8));
    }
    // Unpaired surrogates are what does not decode here. They are rare: look
    // for any surrogate first, and only then walk the piece.
    bool anySurrogate = false;
    for (const char16_t* q = from; q < o; ++q) anySurrogate |= (*q & 0xF800) == 0xD800;
    if (!anySurrogate) return;
    for (char16_t* q = from; q < o; ++q) {
      if (*q < 0xD800 || *q > 0xDFFF) continue;
      if (detail::IsHighSurrogate(*q)) {
        if (q + 1 < o) {
          if (detail::IsLowSurrogate(q[1])) {
            ++q;
            continue;
          }
        } else if (p < end) {
          // The pair straddles the piece: take its second half along.
          char16_t next;
          std::memcpy(&next, p, 2);
          if (swap) next = static_cast<char16_t>((next << 8) | (next >> 8));
          if (detail::IsLowSurrogate(next)) {
            *o++ = next;
            p += 2;
            return;
          }
        }
      }
      *q = detail::kReplacement;
    }
  });
  if (bytes.size() & 1) out += detail::kReplacement;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.compare(0, mark.size(), mark) == 0;
}

}  // namespace

void AppendDecoded(std::u16string& out, std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      detail::AppendUtf8Decoded(out, bytes);
      return;
    case TextEncoding::Utf16LE:
      AppendUtf16Decoded(out, bytes, false);
      return;
    case TextEncoding::Utf16BE:
      AppendUtf16Decoded(out, bytes, true);
      return;
    case TextEncoding::Ansi:
      break;
  }
  detail::AppendAnsiDecoded(out, bytes);
}

void DecodeText(std::string_view bytes, TextFile& out) {
  out.text.clear();
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    out.encoding = TextEncoding::Utf8;
    bytes.remove_prefix(3);
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    out.encoding = TextEncoding::Utf16LE;
    bytes.remove_prefix(2);
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    out.encoding = TextEncoding::Utf16BE;
    bytes.remove_prefix(2);
  } else {
    out.encoding = TextEncoding::Ansi;
  }
  AppendDecoded(out.text, bytes, out.encoding);
}

namespace {

const char16_t* FindLineBreak(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(u'\n');
  const __m128i cr = _mm_set1_epi16(u'\r');
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr))));
    if (hits) return p + std::countr_zero(hits) / 2;
    p += 8;
  }
#endif
  while (p < end && *p != u'\n' && *p != u'\r') ++p;
  return p;
}

}  // namespace

void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& fn) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t* const stop = FindLineBreak(p, end);
    fn(std::u16string_view(p, static_cast<std::size_t>(stop - p)));
    if (stop == end) break;
    p = stop + 1;
    if (*stop == u'\r' && p < end && *p == u'\n') ++p;
  }
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  ForEachLine(text, [&lines](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string EncodeLines(const std::vector<std::u16string>& lines, bool utf8WithBom) {
  // Reserve what the text needs up front: growing a large buffer copies it,
  // and the answer files can be tens of megabytes.
  std::size_t bytes = utf8WithBom ? 3 : 0;
  // Three UTF-8 bytes at most for a unit, two in the ANSI code pages.
  for (const auto& line : lines) bytes += line.size() + 2 + 2 * detail::CountNonAscii(line);
  std::string out;
  detail::ReserveMore(out, bytes);
  if (utf8WithBom) out = "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    if (utf8WithBom) detail::AppendUtf8Encoded(out, line);
    else AppendAnsi(out, line);
    out += "\r\n";
  }
  return out;
}

}  // namespace jw
