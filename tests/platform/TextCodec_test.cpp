/*
 * Tests the conversion between file bytes and UTF-16 text in both directions: finding the
 * byte-order mark, decoding, splitting into lines and encoding lines. Small tables of hand-written
 * bytes fix the rules for marks, damaged input and characters that cannot be encoded. Long texts
 * then move multi-byte characters across many offsets, and a final group checks code page 932 code
 * by code against a table read from a fixture file. Cases that depend on CP932 are skipped where
 * the ANSI code page is another one. Expected bytes are spelled out or built in the test, except
 * in the round trip, where the encoder's output feeds the decoder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "jw/Platform.h"
#include "support/TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using jw::TextEncoding;

// One input for DecodeText with the encoding it must report and the text it must give. Bytes that
// contain a NUL are built with an explicit length, because a plain literal would end at the first
// NUL.
struct DecodeCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  std::u16string text;
};

void ExpectDecodes(const DecodeCase& c) {
  SCOPED_TRACE(c.name);
  jw::TextFile f;
  f.text = u"stale";  // a reused object must not keep old text
  jw::DecodeText(c.bytes, f);
  EXPECT_EQ(f.encoding, c.encoding);
  EXPECT_EQ(f.text, c.text);
}

// A mark is dropped once, at the very start; a second one is kept as U+FEFF. Without a mark the
// bytes are ANSI.
TEST(DecodeText, ByteOrderMarkChoosesTheEncodingAndIsDropped) {
  // Some literals are split after the mark because a hex escape takes in every hex digit that
  // follows: "\xBF" directly before "0" or "a" would be read as one longer escape. The pair cases
  // show U+1F600 as D83D DE00, stored in little-endian order as 3D D8 00 DE.
  const DecodeCase cases[] = {
      {"utf8 ascii", "\xEF\xBB\xBFlg0", TextEncoding::Utf8, u"lg0"},
      {"utf8 kanji", "\xEF\xBB\xBF\xE7\x9F\xA9\xE5\xBD\xA2", TextEncoding::Utf8, u"矩形"},
      {"utf8 outside the BMP", "\xEF\xBB\xBF\xF0\x9F\x98\x80", TextEncoding::Utf8, u"\U0001F600"},
      {"utf8 mark only", "\xEF\xBB\xBF", TextEncoding::Utf8, u""},
      {"utf8 second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF", TextEncoding::Utf8, u"\uFEFF"},
      {"utf8 long ascii then kanji", "\xEF\xBB\xBF" "0123456789abcdefg\xE7\x9F\xA9", TextEncoding::Utf8,
       u"0123456789abcdefg矩"},
      {"utf16le", std::string("\xFF\xFE\xE9\x77\x62\x5F" "a\0", 8), TextEncoding::Utf16LE, u"矩形a"},
      {"utf16be", std::string("\xFE\xFF\x77\xE9\x5F\x62\0a", 8), TextEncoding::Utf16BE, u"矩形a"},
      {"utf16le pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16LE, u"\U0001F600"},
      {"utf16le mark only", "\xFF\xFE", TextEncoding::Utf16LE, u""},
      {"no mark", "lg0 1", TextEncoding::Ansi, u"lg0 1"},
      {"nothing at all", "", TextEncoding::Ansi, u""},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

// The one place a byte-order mark is recognised: the reader, the settings
// and the script loader all ask here.
TEST(DetectEncoding, MarkAndItsLength) {
  // An incomplete mark, or one after other bytes, counts as none and has length 0. FF FE 00 00 is
  // reported as UTF-16LE with a mark of 2, so the two zero bytes belong to the text.
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::size_t mark;
  } cases[] = {
      {"utf8", "\xEF\xBB\xBFlg0", TextEncoding::Utf8, 3},
      {"utf16le", std::string("\xFF\xFE\0\0", 4), TextEncoding::Utf16LE, 2},
      {"utf16be", "\xFE\xFF", TextEncoding::Utf16BE, 2},
      {"part of the utf8 mark", "\xEF\xBB", TextEncoding::Ansi, 0},
      {"utf8 mark not at the start", " \xEF\xBB\xBF", TextEncoding::Ansi, 0},
      {"one byte of a utf16 mark", "\xFF", TextEncoding::Ansi, 0},
      {"nothing", "", TextEncoding::Ansi, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const jw::DetectedEncoding d = jw::DetectEncoding(c.bytes);
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.markLength, c.mark);
  }
}

// How many U+FFFD appear follows how far a sequence was valid. E7 9F is a good start cut short and
// gives one. In E0 80 AF the 80 may not follow E0, so the lead is replaced alone, and 80 and AF
// are then replaced one by one, three in all. The byte that breaks a sequence is looked at again,
// which is why the "z" after E7 9F survives.
TEST(DecodeText, BadUtf8BecomesReplacementCharacters) {
  const DecodeCase cases[] = {
      {"lone continuation", "\xEF\xBB\xBF" "a\x80" "b", TextEncoding::Utf8, u"a\uFFFDb"},
      {"cut off at the end", "\xEF\xBB\xBF" "a\xE7\x9F", TextEncoding::Utf8, u"a\uFFFD"},
      {"cut off by ascii", "\xEF\xBB\xBF\xE7\x9Fz", TextEncoding::Utf8, u"\uFFFDz"},
      {"overlong slash", "\xEF\xBB\xBF\xC0\xAF", TextEncoding::Utf8, u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xEF\xBB\xBF\xE0\x80\xAF", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xEF\xBB\xBF\xF4\x90\x80\x80", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"never a lead byte", "\xEF\xBB\xBF\xF5\xFF", TextEncoding::Utf8, u"\uFFFD\uFFFD"},
      {"good after bad", "\xEF\xBB\xBF\xFF\xE7\x9F\xA9", TextEncoding::Utf8, u"\uFFFD矩"},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

// Half a unit at the end and a surrogate without its partner give one U+FFFD each. The unit after
// a lone high surrogate is not used up: in D83D 0041 the "A" stays.
TEST(DecodeText, BadUtf16BecomesReplacementCharacters) {
  const DecodeCase cases[] = {
      {"odd final byte", std::string("\xFF\xFE" "a\0b", 5), TextEncoding::Utf16LE, u"a\uFFFD"},
      {"odd single byte", "\xFE\xFF\x30", TextEncoding::Utf16BE, u"\uFFFD"},
      {"lone high surrogate", std::string("\xFF\xFE\x3D\xD8" "A\0", 6), TextEncoding::Utf16LE, u"\uFFFDA"},
      {"high surrogate at the end", "\xFF\xFE\x3D\xD8", TextEncoding::Utf16LE, u"\uFFFD"},
      {"lone low surrogate", std::string("\xFE\xFF\xDE\x00\x00\x41", 6), TextEncoding::Utf16BE, u"\uFFFDA"},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

TEST(DecodeText, AnsiIsCp932) {
  SKIP_UNLESS_CP932();
  // Trail bytes may look like ASCII: 82 6C is one character although 6C alone is "l". Half-width
  // katakana are single bytes, B1 giving U+FF71. When the byte after a lead cannot be a trail,
  // only the lead is replaced, so the line break in 81 0A is kept and the lines do not run
  // together.
  const DecodeCase cases[] = {
      {"kanji", "\x8B\xE9\x8C\x60", TextEncoding::Ansi, u"矩形"},
      {"trail byte in ascii range", "cn\"$\x82\x6C\x82\x72", TextEncoding::Ansi, u"cn\"$ＭＳ"},
      {"half-width katakana", "\xB1\xDF", TextEncoding::Ansi, u"\uFF71\uFF9F"},
      {"long ascii then kanji", "0123456789abcdefg\x8B\xE9", TextEncoding::Ansi, u"0123456789abcdefg矩"},
      {"lead byte at the end", "a\x81", TextEncoding::Ansi, u"a\uFFFD"},
      {"lead byte before a blank", "\x81 x", TextEncoding::Ansi, u"\uFFFD x"},
      {"bad then good", "\x81\x0A\x8B\xE9", TextEncoding::Ansi, u"\uFFFD\n矩"},
  };
  for (const auto& c : cases) ExpectDecodes(c);
}

// AppendDecoded is told the encoding and does not look for a mark, so mark bytes at the start come
// out as U+FEFF. That is the difference from DecodeText.
TEST(AppendDecoded, KnownEncodingAppendsAndTakesNoMark) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"utf8 mark is text", TextEncoding::Utf8, "\xEF\xBB\xBF" "a", u"\uFEFFa"},
      {"utf16le", TextEncoding::Utf16LE, std::string("\xE9\x77" "a\0", 4), u"矩a"},
      {"utf16be mark is text", TextEncoding::Utf16BE, "\xFE\xFF\x77\xE9", u"\uFEFF矩"},
      {"ansi ascii", TextEncoding::Ansi, "lg0", u"lg0"},
      {"nothing", TextEncoding::Utf8, "", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text already in the output has to stay in front of what is added.
    std::u16string out = u"head|";
    jw::AppendDecoded(out, c.bytes, c.encoding);
    EXPECT_EQ(out, u"head|" + c.text);
  }
}

// CRLF is one break, and CR or LF alone is one too. A break ends a line and does not start
// another, so "a\r\n" is one line, "\r\n" is one empty line and the empty text has none. In
// "a\r\r\nb" the first CR ends "a" and the CRLF ends an empty line; in "a\n\rb" the order makes
// two breaks.
TEST(Lines, LineEndsAndTheFinalBreak) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\nb", {u"a", u"b"}},
      {u"a\rb\r", {u"a", u"b"}},
      {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {u"\r\n", {u""}},
      {u"\n\n", {u"", u""}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\r\n\r\n", {u"a", u""}},
      {u" \t x \x0B\x0C", {u" \t x \x0B\x0C"}},  // other controls are no line ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(jw::SplitLines(c.text), c.lines);
    std::vector<std::u16string> seen;
    // ForEachLine must find the same lines as SplitLines. It hands out views, so each one is
    // copied into a string of its own before it is compared.
    jw::ForEachLine(c.text, [&seen](std::u16string_view line) { seen.emplace_back(line); });
    EXPECT_EQ(seen, c.lines);
  }
}

struct EncodeCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::string bytes;
};

// The mark is written even when there are no lines, and every line gets its CRLF, including the
// last and an empty one.
TEST(EncodeLines, Utf8WithMarkAndCrLfAfterEveryLine) {
  const EncodeCase cases[] = {
      {"ascii", {u"lg0", u"hq"}, "\xEF\xBB\xBFlg0\r\nhq\r\n"},
      {"kanji", {u"ch 0 0 1 0 \"矩形"}, "\xEF\xBB\xBF" "ch 0 0 1 0 \"\xE7\x9F\xA9\xE5\xBD\xA2\r\n"},
      {"outside the BMP", {u"\U0001F600"}, "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n"},
      {"two-byte forms", {u"é\u07FF"}, "\xEF\xBB\xBF\xC3\xA9\xDF\xBF\r\n"},
      {"unpaired surrogates", {std::u16string{u'a', char16_t(0xD800)}, std::u16string{char16_t(0xDC00), u'b'}},
       "\xEF\xBB\xBF" "a\xEF\xBF\xBD\r\n\xEF\xBF\xBD" "b\r\n"},
      {"empty line", {u""}, "\xEF\xBB\xBF\r\n"},
      {"no lines", {}, "\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jw::EncodeLines(c.lines, true), c.bytes);
  }
}

TEST(EncodeLines, AnsiIsCp932WithQuestionMarksForTheRest) {
  SKIP_UNLESS_CP932();
  // What the code page lacks becomes "?", and a similar character is not put in its place: U+00A5
  // does not turn into a backslash. A surrogate pair is one character and gives one "?", not two.
  const EncodeCase cases[] = {
      {"ascii", {u"lg0", u"hq"}, "lg0\r\nhq\r\n"},
      {"kanji", {u"ch 0 0 1 0 \"矩形"}, "ch 0 0 1 0 \"\x8B\xE9\x8C\x60\r\n"},
      {"full-width and half-width", {u"ＭＳ ｱ"}, "\x82\x6C\x82\x72 \xB1\r\n"},
      {"not in the code page", {u"aé한b"}, "a??b\r\n"},
      {"look-alikes are not exact", {u"¥‾〜−"}, "????\r\n"},
      {"one mark for a surrogate pair", {u"x\U0001F600y"}, "x?y\r\n"},
      {"unpaired surrogate", {std::u16string{char16_t(0xDC00), u'1'}}, "?1\r\n"},
      {"long ascii then kanji", {u"0123456789abcdefg矩"}, "0123456789abcdefg\x8B\xE9\r\n"},
      {"empty line", {u""}, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jw::EncodeLines(c.lines, false), c.bytes);
  }
}

TEST(AppendAnsi, AppendsBehindWhatIsThere) {
  std::string out = "head ";
  jw::AppendAnsi(out, u"lc1");
  EXPECT_EQ(out, "head lc1");
}

// Long texts are converted piece by piece; a character that straddles the
// end of a piece must come through whole, wherever it falls.
template <class String>
void ExpectSameLongText(const String& actual, const String& expected, std::size_t offset) {
  // Only the part from a little before the characters is printed: the run
  // of "a" before it is thousands long.
  const std::size_t from = offset - 3;
  // The offset must be at least 3, or the subtraction above wraps around; the smallest in use is
  // 1015.
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual.compare(0, from, expected, 0, from) == 0) << "the ASCII run differs";
  // substr throws when its start lies beyond the end, so the start is limited for a result that
  // came out too short, and the test reports a difference instead. The expected text is longer
  // than the offset and needs no limit.
  EXPECT_EQ(actual.substr(std::min(from, actual.size())), expected.substr(from));
}

// The tail mixes characters of 3, 4, 3, 3 and 1 bytes in UTF-8, and the emoji takes two units in
// UTF-16. The offsets lie around 1024, 2048, 4096 and 8192. At 1015, with the 3 mark bytes in
// front, the emoji fills bytes 1021 to 1024 and so crosses 1024; in UTF-16 units its pair does the
// same at offset 1022.
TEST(Codec, CharactersAtEveryOffsetOfLongLines) {
  const std::u16string tail = u"矩\U0001F600ｱ形z";
  const std::string utf8Tail = "\xE7\x9F\xA9\xF0\x9F\x98\x80\xEF\xBD\xB1\xE5\xBD\xA2z";
  for (std::size_t offset : {1015u, 1020u, 1021u, 1022u, 1023u, 1024u, 1025u, 2046u, 2047u, 4090u, 4093u, 4094u,
                             4095u, 4096u, 4097u, 8190u, 8191u, 8192u, 8193u}) {
    SCOPED_TRACE(offset);
    const std::u16string text = std::u16string(offset, u'a') + tail;
    const std::string utf8 = "\xEF\xBB\xBF" + std::string(offset, 'a') + utf8Tail + "\r\n";
    ExpectSameLongText(jw::EncodeLines({text}, true), utf8, offset);

    jw::TextFile f;
    jw::DecodeText(utf8, f);
    // Decoding leaves line ends in the text; only SplitLines and ForEachLine take them out.
    ExpectSameLongText(f.text, text + u"\r\n", offset);

    for (bool bigEndian : {false, true}) {
      std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      // Goes unit by unit, so the emoji's two surrogates are written one after the other, each in
      // the chosen byte order: U+77E9 becomes E9 77 or 77 E9.
      for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        utf16 += bigEndian ? hi : lo;
        utf16 += bigEndian ? lo : hi;
      }
      jw::DecodeText(utf16, f);
      ExpectSameLongText(f.text, text, offset);
    }

    if (jwtest::AnsiIsCp932()) {
      // The emoji has no CP932 code and is written as "?", so decoding these bytes cannot give the
      // original text back and the expected text below has "?" as well.
      const std::string ansi = std::string(offset, 'a') + "\x8B\xE9?\xB1\x8C\x60z\r\n";
      ExpectSameLongText(jw::EncodeLines({text}, false), ansi, offset);
      jw::DecodeText(ansi, f);
      ExpectSameLongText(f.text, std::u16string(offset, u'a') + u"矩?ｱ形z\r\n", offset);
    }
  }
}

// What is written and read back again comes back unchanged, in both
// encodings; this is how the tool answers the host in the host's encoding.
TEST(EncodeLines, ReadsBackUnchanged) {
  SKIP_UNLESS_CP932();
  // Only characters that CP932 holds are used: the full-width yen sign and tilde survive, unlike
  // the look-alikes tested above. The empty second line checks that blank lines are not lost.
  const std::vector<std::u16string> lines = {u"lg0", u"", u"cn\"$ＭＳ ゴシック", u"ｶﾀｶﾅ ￥～", u"1234.5678 -0.25"};
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "utf8" : "ansi");
    jw::TextFile f;
    jw::DecodeText(jw::EncodeLines(lines, utf8), f);
    // The mark alone carries the encoding across: UTF-8 output has one and ANSI output does not.
    EXPECT_EQ(f.encoding, utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi);
    EXPECT_EQ(jw::SplitLines(f.text), lines);
  }
}

// Code page 932 against a table made from Python's cp932 codec, which follows
// the Windows table (fixtures/platform/make_cp932_table.py describes it).
struct Cp932Table {
  // Marks a code without a character. U+FFFF is a Unicode noncharacter, so it cannot be mistaken
  // for a real entry.
  static constexpr char16_t kNone = 0xFFFF;
  std::array<char16_t, 256> single{};
  std::map<unsigned, std::array<char16_t, 256>> pairs;  // by lead byte
  std::set<unsigned> duplicates;                       // codes whose character encodes to another code
  std::vector<char16_t> oneWay;                        // characters the codec writes only as a look-alike

  // The gap from A0 to DF is left out because half-width katakana are single bytes there.
  static bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

  // Reads 16-bit little-endian values in a fixed order: 256 single bytes, a row of 256 for each
  // lead byte in rising order, then two lists that each start with their length. There are 31 + 29
  // = 60 lead bytes, so the first list's length follows after 61 * 256 = 15616 values, or 31232
  // bytes.
  explicit Cp932Table(const std::string& bytes) {
    std::size_t at = 0;
    auto next = [&]() -> unsigned {
      if (at + 2 > bytes.size()) {
        // ADD_FAILURE lets the constructor go on, where a fatal assertion could not be used. A
        // length read past the end is 0, so its list stays empty.
        ADD_FAILURE() << "cp932_table.bin is cut short";
        return 0;
      }
      // Going through unsigned char keeps bytes from 80 up from being sign-extended into the upper
      // bits.
      const unsigned v = static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                         static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
      at += 2;
      return v;
    };
    for (auto& u : single) u = static_cast<char16_t>(next());
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLead(lead)) continue;
      for (auto& u : pairs[lead]) u = static_cast<char16_t>(next());
    }
    for (unsigned n = next(); n > 0; --n) duplicates.insert(next());
    for (unsigned n = next(); n > 0; --n) oneWay.push_back(static_cast<char16_t>(next()));
    EXPECT_EQ(at, bytes.size()) << "cp932_table.bin has more than the table";
  }

  // What the bytes of a code decode to: a pair that is no character gives
  // U+FFFD for its lead byte, then its trail byte on its own.
  std::u16string Decoded(unsigned code) const {
    // For 0x8120, a pair that is no character, this gives U+FFFD and then the blank of byte 20. A
    // code from 0x100 up must have a valid lead byte, because pairs.at throws for any other.
    auto alone = [this](unsigned b) { return single[b] != kNone ? single[b] : u'\uFFFD'; };
    if (code < 0x100) return std::u16string(1, alone(code));
    const char16_t u = pairs.at(code >> 8)[code & 0xFF];
    if (u != kNone) return std::u16string(1, u);
    return std::u16string{u'\uFFFD', alone(code & 0xFF)};
  }

  // Every code that is a character, with the character.
  std::vector<std::pair<unsigned, char16_t>> Characters() const {
    // Comes out in rising code order, single bytes first, since the map is sorted by lead byte.
    std::vector<std::pair<unsigned, char16_t>> out;
    for (unsigned b = 0; b < 256; ++b) {
      if (single[b] != kNone) out.emplace_back(b, single[b]);
    }
    for (const auto& [lead, row] : pairs) {
      for (unsigned t = 0; t < 256; ++t) {
        if (row[t] != kNone) out.emplace_back(lead << 8 | t, row[t]);
      }
    }
    return out;
  }
};

// A code below 0x100 is one byte; otherwise the lead byte comes first, so 0x8BE9 gives 8B E9.
std::string CodeBytes(unsigned code) {
  return code < 0x100 ? std::string(1, static_cast<char>(code))
                      : std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // char may be signed, and a negative value would index in front of the digits.
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string Units(std::u16string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char16_t c : text) {
    out += out.empty() ? "U+" : " U+";
    // Takes four hex digits from the top down, so U+0041 keeps its leading zeros.
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 15];
  }
  return out;
}

void ExpectNoDifferences(const std::vector<std::string>& diffs) {
  std::string some;
  // Prints at most 40 differences, since one mistake in the decoder can affect thousands of codes;
  // the message still gives the full count.
  for (std::size_t i = 0; i < diffs.size() && i < 40; ++i) some += "\n  " + diffs[i];
  EXPECT_TRUE(diffs.empty()) << diffs.size() << " codes differ:" << some;
}

// Wine's table maps the single bytes A0, FD, FE and FF to U+F8F0..U+F8F3 as
// Windows does, but its converter refuses them when asked to report bytes
// that do not decode, so the Windows build reads them as U+FFFD there.
bool WineRefuses(std::u16string_view text) {
#ifdef _WIN32
  // Wine's ntdll exports this function and that of Windows does not. The lookup runs once and its
  // result is kept.
  static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  if (!wine) return false;
  for (char16_t c : text) {
    if (c >= 0xF8F0 && c <= 0xF8F3) return true;
  }
#else
  (void)text;
#endif
  return false;
}

Cp932Table LoadCp932Table() {
  return Cp932Table(jwtest::FixtureBytes("platform/cp932_table.bin"));
}

TEST(Cp932Table, EveryOneAndTwoByteCodeDecodes) {
  SKIP_UNLESS_CP932();
  const Cp932Table table = LoadCp932Table();
  std::vector<std::string> diffs;
  std::string all;
  std::u16string allText;
  auto check = [&](unsigned code) {
    const std::string bytes = CodeBytes(code);
    std::u16string got;
    jw::AppendDecoded(got, bytes, TextEncoding::Ansi);
    const std::u16string want = table.Decoded(code);
    // Leaves before the code joins the long text too, so the check of the whole table does not
    // trip over it.
    if (WineRefuses(want)) return;
    if (got != want) diffs.push_back(Hex(bytes) + ": " + Units(got) + ", want " + Units(want));
    // Only codes that give one real character go into the long text, so it holds no replacement
    // characters and a lost byte boundary shows up as a difference.
    if (want.size() == 1 && want[0] != u'\uFFFD') {
      all += bytes;
      allText += want;
    }
  };
  for (unsigned b = 0; b < 256; ++b) {
    // A lead byte by itself is only half a code; it is tested with its 256 possible second bytes
    // below.
    if (!Cp932Table::IsLead(b)) check(b);
  }
  for (const auto& [lead, row] : table.pairs) {
    for (unsigned t = 0; t < 256; ++t) check(lead << 8 | t);
  }
  ExpectNoDifferences(diffs);
  // The characters one after the other, as a file holds them.
  jw::TextFile f;
  jw::DecodeText(all, f);
  // EXPECT_TRUE instead of EXPECT_EQ, so that a failure does not print thousands of characters.
  EXPECT_TRUE(f.text == allText) << "decoding the whole table at once differs";
}

TEST(Cp932Table, CharactersEncodeBackWhereWindowsMapsThemBack) {
  SKIP_UNLESS_CP932();
  const Cp932Table table = LoadCp932Table();
  const auto characters = table.Characters();
  // Several codes may decode to the same character, but it is written as only one of them. Leaving
  // out the duplicates must give exactly one code per character; a failed emplace means the table
  // names two.
  std::map<char16_t, unsigned> preferred;  // the code each character is written as
  for (const auto& [code, u] : characters) {
    if (!table.duplicates.count(code)) {
      EXPECT_TRUE(preferred.emplace(u, code).second) << Units({&u, 1});
    }
  }
  std::vector<std::string> diffs;
  std::u16string all;
  std::string allBytes;
  auto check = [&](char16_t u, const std::string& want) {
    std::string got;
    jw::AppendAnsi(got, std::u16string_view(&u, 1));
    if (got != want) diffs.push_back(Units({&u, 1}) + ": " + Hex(got) + ", want " + Hex(want));
    all += u;
    allBytes += want;
  };
  for (const auto& [u, code] : preferred) check(u, CodeBytes(code));
  for (const auto& [code, u] : characters) {
    // A duplicate is allowed only if its character also has a preferred code.
    if (!preferred.count(u)) diffs.push_back(Hex(CodeBytes(code)) + " decodes to a character nothing encodes to");
  }
  for (char16_t u : table.oneWay) check(u, "?");  // look-alikes read back as something else
  ExpectNoDifferences(diffs);
  // The characters form a single line, so one CRLF is expected at the end. CR and LF among them
  // are ordinary content here and have to pass through unchanged.
  EXPECT_TRUE(jw::EncodeLines({all}, false) == allBytes + "\r\n") << "encoding the whole table at once differs";
}

}  // namespace
