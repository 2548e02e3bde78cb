// Text decoding, encoding and line splitting that do not depend on the OS.
#include "platform/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {
namespace detail {

void AppendUtf8Decoded(std::u16string& out, std::string_view bytes) {
  const std::size_t old = out.size();
  // A UTF-8 sequence never yields more code units than it has bytes.
  out.resize(old + bytes.size());
  char16_t* o = out.data() + old;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p < end) {
    WidenAscii(p, end, o);
    if (p == end) break;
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
  out.resize(static_cast<std::size_t>(o - out.data()));
}

void AppendUtf8Encoded(std::string& out, std::u16string_view text) {
  const std::size_t old = out.size();
  // Three bytes per unit at most; a surrogate pair takes four for two.
  out.resize(old + text.size() * 3);
  char* o = out.data() + old;
  const char16_t* p = text.data();
  const char16_t* end = p + text.size();
  while (p < end) {
    NarrowAscii(p, end, o);
    if (p == end) break;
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
  out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace detail

namespace {

void AppendUtf16Decoded(std::u16string& out, std::string_view bytes, bool bigEndian) {
  using detail::IsHighSurrogate;
  using detail::IsLowSurrogate;
  const std::size_t units = bytes.size() / 2;
  const bool oddByte = (bytes.size() & 1) != 0;
  const std::size_t old = out.size();
  out.resize(old + units + (oddByte ? 1 : 0));
  char16_t* o = out.data() + old;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto unitAt = [p, bigEndian](std::size_t i) -> char16_t {
    const unsigned a = p[2 * i], b = p[2 * i + 1];
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = unitAt(i);
    if (c < 0xD800 || c > 0xDFFF) {
      *o++ = c;
    } else if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
      *o++ = c;
      *o++ = unitAt(++i);
    } else {
      *o++ = detail::kReplacement;
    }
  }
  if (oddByte) *o++ = detail::kReplacement;
  out.resize(static_cast<std::size_t>(o - out.data()));
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.compare(0, mark.size(), mark) == 0;
}

}  // namespace

void DecodeText(std::string_view bytes, TextFile& out) {
  out.text.clear();
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    out.encoding = TextEncoding::Utf8;
    detail::AppendUtf8Decoded(out.text, bytes.substr(3));
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    out.encoding = TextEncoding::Utf16LE;
    AppendUtf16Decoded(out.text, bytes.substr(2), false);
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    out.encoding = TextEncoding::Utf16BE;
    AppendUtf16Decoded(out.text, bytes.substr(2), true);
  } else {
    out.encoding = TextEncoding::Ansi;
    detail::AppendAnsiDecoded(out.text, bytes);
  }
}

void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& fn) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const char16_t* start = p;
  while (p < end) {
    const char16_t c = *p;
    if (c > u'\r' || (c != u'\n' && c != u'\r')) {
      ++p;
      continue;
    }
    fn(std::u16string_view(start, static_cast<std::size_t>(p - start)));
    ++p;
    if (c == u'\r' && p < end && *p == u'\n') ++p;
    start = p;
  }
  if (start < end) fn(std::u16string_view(start, static_cast<std::size_t>(end - start)));
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  ForEachLine(text, [&lines](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string EncodeLines(const std::vector<std::u16string>& lines, bool utf8WithBom) {
  std::string out;
  std::size_t units = 0;
  for (const auto& line : lines) units += line.size() + 2;
  out.reserve(units + 3);
  if (utf8WithBom) out = "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    if (utf8WithBom) detail::AppendUtf8Encoded(out, line);
    else AppendAnsi(out, line);
    out += "\r\n";
  }
  return out;
}

}  // namespace jw
