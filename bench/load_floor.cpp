// The floor under loading an exchange file: what any loader has to do and
// nothing more. Reads the file a block at a time, decodes it (UTF-8 straight
// from the bytes, its runs beyond ASCII decoded; any other encoding decoded
// whole), splits every line into fields at blanks and tabs, and converts
// every field that starts like a number with std::from_chars. Stores nothing;
// prints the counts and a sum of the numbers so that none of it is skipped.
//
//   load_floor FILE
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "jw/Platform.h"
#include "jw/Utf.h"

namespace {

struct Totals {
  int64_t lines = 0, fields = 0, numbers = 0;
  double sum = 0;
  std::u16string decoded;  // the decoded runs beyond ASCII, and whole pieces of other encodings
};

bool StartsNumber(unsigned c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

void Convert(Totals& t, const char* b, const char* e) {
  double v = 0;
  if (std::from_chars(b, e, v).ec == std::errc()) {
    t.sum += v;
    ++t.numbers;
  }
}

// The whole lines of UTF-8 bytes [p, end).
void SplitBytes(Totals& t, const char* p, const char* end) {
  while (p < end) {
    const char* f = p;
    for (; p < end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (p != f) {
          ++t.fields;
          if (StartsNumber(static_cast<unsigned char>(*f))) Convert(t, f, p);
        }
        f = p + 1;
        if (c == '\n') ++t.lines;
      } else if (c >= 0x80) {
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) >= 0x80) ++q;
        t.decoded.clear();
        jw::AppendUtf8ToUtf16(t.decoded, std::string_view(p, static_cast<size_t>(q - p)));
        p = q - 1;
      }
    }
    if (p != f) ++t.fields;
  }
}

// Decoded text: numbers are narrowed to chars for from_chars.
void SplitUnits(Totals& t, const char16_t* p, const char16_t* end) {
  char num[64];
  while (p < end) {
    const char16_t* f = p;
    for (; p < end; ++p) {
      const char16_t c = *p;
      if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') continue;
      if (p != f) {
        ++t.fields;
        if (StartsNumber(*f) && p - f <= 64) {
          for (const char16_t* q = f; q < p; ++q) num[q - f] = static_cast<char>(*q);
          Convert(t, num, num + (p - f));
        }
      }
      f = p + 1;
      if (c == u'\n') ++t.lines;
    }
    if (p != f) ++t.fields;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: load_floor FILE\n", stderr);
    return 2;
  }
  jw::FileReader f;
  if (f.Open(jw::Utf8ToUtf16(argv[1])) != jw::ReadStatus::Ok) {
    std::fprintf(stderr, "load_floor: cannot read %s\n", argv[1]);
    return 2;
  }
  constexpr size_t kBlock = size_t{1} << 20;
  std::string block(kBlock, '\0');
  size_t have = 0;
  bool started = false, last = false;
  jw::TextEncoding enc = jw::TextEncoding::Utf8;
  Totals t;
  std::u16string piece;
  while (!last) {
    while (have < block.size()) {
      size_t got = 0;
      if (f.Read(block.data() + have, block.size() - have, got) != jw::ReadStatus::Ok) return 2;
      if (got == 0) {
        last = true;
        break;
      }
      have += got;
    }
    size_t from = 0;
    if (!started) {
      const jw::DetectedEncoding d = jw::DetectEncoding(std::string_view(block.data(), have));
      enc = d.encoding;
      from = d.markLength;
      started = true;
    }
    // Whole lines only, but for the last block (one-byte encodings; a UTF-16
    // file is decoded whole at the end).
    size_t end = have;
    if (!last) {
      while (end > from && block[end - 1] != '\n') --end;
      if (end == from || enc == jw::TextEncoding::Utf16LE || enc == jw::TextEncoding::Utf16BE) {
        block.resize(block.size() * 2);
        continue;
      }
    }
    if (enc == jw::TextEncoding::Utf8) {
      SplitBytes(t, block.data() + from, block.data() + end);
    } else {
      piece.clear();
      jw::AppendDecoded(piece, std::string_view(block.data() + from, end - from), enc);
      SplitUnits(t, piece.data(), piece.data() + piece.size());
    }
    std::memmove(block.data(), block.data() + end, have - end);
    have -= end;
  }
  std::string out;
  char num[32];
  const auto put = [&](const char* key, auto v) {
    out += key;
    out.append(num, std::to_chars(num, num + sizeof num, v).ptr);
    out += '\n';
  };
  put("lines: ", t.lines);
  put("fields: ", t.fields);
  put("numbers: ", t.numbers);
  put("sum: ", t.sum);
  std::fputs(out.c_str(), stdout);
  return 0;
}
