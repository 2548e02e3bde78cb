// Where lines and characters end in a block, for the loader.
#include "exchange/JwwLineBounds.h"

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace jw::detail {

namespace {

// The code unit at byte offset i of a text of the given encoding.
uint32_t UnitAt(std::string_view b, std::size_t i, TextEncoding enc) {
  const auto u = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[k])); };
  switch (enc) {
    case TextEncoding::Utf16LE: return u(i) | (u(i + 1) << 8);
    case TextEncoding::Utf16BE: return (u(i) << 8) | u(i + 1);
    default: return u(i);
  }
}

}  // namespace

std::size_t UnitSize(TextEncoding enc) {
  return enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE ? 2 : 1;
}

std::size_t WholeLinesEnd(std::string_view b, TextEncoding enc) {
  const std::size_t unit = UnitSize(enc);
  const std::size_t units = b.size() - b.size() % unit;
  std::size_t from = units;
#if defined(__x86_64__) || defined(_M_X64)
  if (unit == 1) {
    // Sixteen bytes at a time past those that hold no CR or LF: a line
    // longer than the block would otherwise be read back byte by byte.
    const auto* const p = reinterpret_cast<const unsigned char*>(b.data());
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (from >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from - 16));
      if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))) != 0) break;
      from -= 16;
    }
  }
#endif
  for (std::size_t i = from; i >= unit;) {
    i -= unit;
    const uint32_t c = UnitAt(b, i, enc);
    // Seen from the back, a CR's LF would have been found first.
    if (c == u'\n' || (c == u'\r' && i + unit < units)) return i + unit;
  }
  return 0;
}

std::size_t PieceEnd(std::string_view b, std::size_t pos, TextEncoding enc) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t unit = UnitSize(enc);
  if (b.size() - pos <= kPiece) return b.size();
  for (std::size_t i = pos + kPiece; i + unit <= b.size(); i += unit) {
    const uint32_t c = UnitAt(b, i, enc);
    if (c == u'\n') return i + unit;
    if (c == u'\r')
      return i + 2 * unit <= b.size() && UnitAt(b, i + unit, enc) == u'\n' ? i + 2 * unit : i + unit;
  }
  return b.size();
}

std::size_t CharacterStart(std::string_view b, std::size_t to, TextEncoding enc) {
  const auto u = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
  switch (enc) {
    case TextEncoding::Utf8:
      for (std::size_t i = to; i > 0; --i)
        if ((u(i) & 0xC0) != 0x80) return i;
      return 0;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      for (std::size_t i = to - to % 2; i >= 2; i -= 2) {
        const uint32_t c = UnitAt(b, i, enc);
        if (c < 0xDC00 || c > 0xDFFF) return i;
      }
      return 0;
    case TextEncoding::Ansi:
      break;
  }
  for (std::size_t i = to; i > 0; --i)
    if (u(i - 1) < 0x80) return i;
  return 0;
}

}  // namespace jw::detail
