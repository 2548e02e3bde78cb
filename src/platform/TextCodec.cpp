// Text decoding, encoding and line splitting that do not depend on the OS.
#include <bit>
#include <cstring>

#include "jw/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {

namespace {

// Appends the text of UTF-16 bytes in either byte order. Each unpaired surrogate becomes one
// replacement character, and so does an odd byte at the end.
void AppendUtf16Decoded(std::u16string& out, std::string_view bytes, bool bigEndian) {
  // The units need swapping only when the order of the bytes differs from the machine's own.
  const bool swap = bigEndian != (std::endian::native == std::endian::big);
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  // Rounded down to whole units: of 5 bytes the loop sees 4, and the last line of the function
  // answers for the fifth.
  const auto end = first + (bytes.size() & ~std::size_t{1});
  detail::ReserveMore(out, bytes.size() / 2 + 1);
  detail::AppendInPieces<8192, 4096 + 2>(out, first, end, [end, swap](const unsigned char*& p, const unsigned char* stop,
                                                          char16_t*& o) {
    char16_t* const from = o;
    const std::size_t units = static_cast<std::size_t>(stop - p) / 2;
    // Copied rather than read through a char16_t pointer, since the bytes may start at an odd
    // address.
    std::memcpy(o, p, units * 2);
    p += units * 2;
    o += units;
    if (swap) {
      for (char16_t* q = from; q < o; ++q) *q = static_cast<char16_t>((*q << 8) | (*q >> 8));
    }
    // Unpaired surrogates are what does not decode here. They are rare: look
    // for any surrogate first, and only then walk the piece.
    bool anySurrogate = false;
    // The mask keeps the top five bits, which are the same for all of D800 to DFFF, high and low
    // halves alike.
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
          // Left for the next piece, this low half would look unpaired there and both halves would
          // be replaced. Moving p past it keeps it from being decoded twice.
          if (detail::IsLowSurrogate(next)) {
            *o++ = next;
            p += 2;
            return;
          }
        }
      }
      *q = kReplacementCharacter;
    }
  });
  if (bytes.size() & 1) out += kReplacementCharacter;
}

}  // namespace

void AppendDecoded(std::u16string& out, std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      // One unit per byte is enough: a three-byte sequence makes one unit, a four-byte one two.
      detail::ReserveMore(out, bytes.size());
      AppendUtf8ToUtf16(out, bytes);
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

// Goes by the byte order mark alone, so unmarked bytes, UTF-8 or empty ones included, count as
// ANSI. Input shorter than a mark just compares unequal.
DetectedEncoding DetectEncoding(std::string_view bytes) noexcept {
  const auto startsWith = [bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (startsWith("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (startsWith("\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
  if (startsWith("\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
  return {TextEncoding::Ansi, 0};
}

void DecodeText(std::string_view bytes, TextFile& out) {
  out.text.clear();
  const DetectedEncoding detected = DetectEncoding(bytes);
  out.encoding = detected.encoding;
  AppendDecoded(out.text, bytes.substr(detected.markLength), out.encoding);
}

namespace {

// The first CR or LF from p on, or end when there is none.
const char16_t* FindLineBreak(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(u'\n');
  const __m128i cr = _mm_set1_epi16(u'\r');
  // A full load needs eight units left; the plain loop below takes the tail, so nothing is read
  // past end.
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr))));
    // The mask has two bits per unit: a break in unit 3 sets bits 6 and 7, and 6 / 2 gives 3.
    if (hits) return p + std::countr_zero(hits) / 2;
    p += 8;
  }
#endif
  while (p < end && *p != u'\n' && *p != u'\r') ++p;
  return p;
}

}  // namespace

// CR, LF and CR LF each end a line. A break at the very end opens no further line: "a\r\n\nb"
// gives "a", "" and "b", "a\n" only "a", and empty text nothing. The views point into text.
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

// Every line gets a CR LF, the last one too.
std::string EncodeLines(const std::vector<std::u16string>& lines, bool utf8WithBom) {
  // Reserve what the text needs up front: growing a large buffer copies it,
  // and the answer files can be tens of megabytes.
  std::size_t bytes = utf8WithBom ? 3 : 0;
  // Three UTF-8 bytes at most for a unit, two in the ANSI code pages.
  for (const auto& line : lines) bytes += line.size() + 2 + 2 * detail::CountNonAscii(line);
  std::string out;
  // An upper bound: "aé" counts 2 + 2 + 2 = 6 bytes and takes 5 in UTF-8, its line end included.
  detail::ReserveMore(out, bytes);
  if (utf8WithBom) out = "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    if (utf8WithBom) AppendUtf16ToUtf8(out, line);
    else AppendAnsi(out, line);
    out += "\r\n";
  }
  return out;
}

}  // namespace jw
