// UTF-8 <-> UTF-16 at the edges: well-formed input exactly, broken input as U+FFFD.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "jw/Utf.h"

namespace {

using jw::Utf16ToUtf8;
using jw::Utf8ToUtf16;

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    s += digits[b >> 4];
    s += digits[b & 15];
    s += ' ';
  }
  return s;
}

bool WellFormed(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

struct Case {
  std::string_view utf8;
  std::u16string_view utf16;
};

TEST(Utf8ToUtf16, WellFormed) {
  const Case cases[] = {
      {"", u""},
      {"hq", u"hq"},
      {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
      {"\xC3\xA9", u"\u00E9"},
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xE7\x9F\xA9\xE5\xBD\xA2", u"\u77E9\u5F62"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBB\xBF" "x", u"\uFEFFx"},  // a byte-order mark is the caller's business
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // multi-byte characters on both sides of the eight-byte ASCII steps
      {"abcdefg\xC3\xA9" "hijklmnopqrstu\xE3\x81\x82", u"abcdefg\u00E9hijklmnopqrstu\u3042"},
      {"12345678\xF0\x9F\x98\x80" "12345678", u"12345678\U0001F60012345678"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << Hex(c.utf8);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << Hex(c.utf8);
  }
}

// Each broken sequence becomes one U+FFFD for its longest valid prefix; the
// byte that broke it starts afresh.
TEST(Utf8ToUtf16, BrokenBytesBecomeReplacementCharacters) {
  const Case cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xBF" "b", u"a\uFFFDb"},
      {"\xFF", u"\uFFFD"},
      {"\xFE\xFF", u"\uFFFD\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong '/'
      {"\xC1\xBF", u"\uFFFD\uFFFD"},
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},    // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
      {"\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xC3", u"\uFFFD"},                        // cut off at the end
      {"\xE3\x81", u"\uFFFD"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xE3\x81" "A", u"\uFFFDA"},
      {"\xE3\x81\xE3\x81\x82", u"\uFFFD\u3042"},
      {"\xC3\xC3\xA9", u"\uFFFD\u00E9"},
      {"\xF0\x9F" "12345678", u"\uFFFD12345678"},
      {"12345678\xC3" "12345678", u"12345678\uFFFD12345678"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << Hex(c.utf8);
  }
}

TEST(Utf16ToUtf8, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::pair<std::u16string_view, std::string_view> cases[] = {
      {u"\xD800", "\xEF\xBF\xBD"},
      {u"\xDC00", "\xEF\xBF\xBD"},
      {u"\xD83D" "a", "\xEF\xBF\xBD" "a"},
      {u"a\xDE00", "a\xEF\xBF\xBD"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(Utf16ToUtf8(text), bytes) << Hex(bytes);
  }
}

TEST(Utf, AppendKeepsWhatIsThere) {
  std::u16string w = u"ab";
  jw::AppendUtf8ToUtf16(w, "\xE3\x81\x82" "c");
  EXPECT_EQ(w, u"ab\u3042c");
  std::string b = "x";
  jw::AppendUtf16ToUtf8(b, u"\u3042");
  EXPECT_EQ(b, "x\xE3\x81\x82");
}

// ASCII is taken in blocks; a character of each length at every offset of a
// long ASCII run must come through, in both directions.
TEST(Utf, NonAsciiAtEveryOffsetOfAnAsciiRun) {
  const Case chars[] = {
      {"\xC3\xA9", u"\u00E9"},
      {"\xE3\x81\x82", u"\u3042"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xFF", u"\uFFFD"},  // decoding only
  };
  const std::string ascii = "pl 1234.5678 -0.25 123456.789012 1E-5 x";
  for (const auto& c : chars) {
    for (size_t k = 0; k <= ascii.size(); ++k) {
      const std::string bytes = ascii.substr(0, k) + std::string(c.utf8) + ascii.substr(k);
      std::u16string text(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(k));
      text += c.utf16;
      text.append(ascii.begin() + static_cast<std::ptrdiff_t>(k), ascii.end());
      ASSERT_EQ(Utf8ToUtf16(bytes), text) << "offset " << k << ": " << Hex(bytes);
      if (c.utf8 != "\xFF") {
        ASSERT_EQ(Utf16ToUtf8(text), bytes) << "offset " << k;
      }
    }
  }
  std::u16string lone(40, u'a');
  for (size_t k = 0; k < lone.size(); ++k) {
    std::u16string text = lone;
    text[k] = 0xD800;
    std::string expected(40, 'a');
    expected.replace(k, 1, "\xEF\xBF\xBD");
    ASSERT_EQ(Utf16ToUtf8(text), expected) << "offset " << k;
  }
}

TEST(Utf, RandomCodePointsRoundTrip) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<uint32_t> plane(0, 3), any(0, 0x10FFFF);
  for (int round = 0; round < 2000; ++round) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
      uint32_t cp;
      switch (plane(rng)) {
        case 0: cp = any(rng) % 0x80; break;
        case 1: cp = 0x80 + any(rng) % 0x780; break;
        default: cp = any(rng); break;
      }
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      if (cp >= 0x10000) {
        cp -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (cp >> 10));
        text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        text += static_cast<char16_t>(cp);
      }
    }
    ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  }
}

// Whatever the bytes, the result is well-formed UTF-16 and survives a round trip.
TEST(Utf, RandomBytesDecodeToWellFormedText) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> len(0, 64), byte(0, 255), kind(0, 3);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int n = len(rng);
    for (int i = 0; i < n; ++i) {
      // Bias towards lead and continuation bytes so that near-valid sequences are common.
      const int k = kind(rng);
      const int b = k == 0 ? byte(rng) : k == 1 ? 0x80 + byte(rng) % 64 : k == 2 ? 0xC0 + byte(rng) % 64 : 'a';
      bytes += static_cast<char>(b);
    }
    const std::u16string text = Utf8ToUtf16(bytes);
    ASSERT_TRUE(WellFormed(text)) << Hex(bytes);
    ASSERT_LE(text.size(), bytes.size());
    ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text) << Hex(bytes);
  }
}

// The encoder works through pieces of 1024 code units: a pair split by a
// piece's end, and an unpaired half there, encode as anywhere else.
TEST(Utf, PairsAndHalvesAtAPieceEnd) {
  for (size_t at = 1018; at < 1030; ++at) {
    for (const std::u16string& tail : {std::u16string(u"\xD83D\xDE00z"), std::u16string(u"\xD83Dz"),
                                       std::u16string(u"\xDE00z")}) {
      std::u16string text(at, u'a');
      text += tail;
      std::string want(at, 'a');
      want += tail.size() == 3 ? "\xF0\x9F\x98\x80z" : "\xEF\xBF\xBDz";
      EXPECT_EQ(Hex(Utf16ToUtf8(text)), Hex(want)) << "at " << at << ", tail of " << tail.size();
    }
  }
}

}  // namespace
