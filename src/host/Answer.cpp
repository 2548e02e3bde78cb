// The answer reader: how the host takes each command, in the words of one
// who must fix the command that wrote it. The keys, field counts, ranges and
// drop rules are the toolkit's own (exchange/JwwRecords.h and the writer's
// tests), never copied here.
#include "jw/JwwAnswer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "exchange/JwwReaderInternal.h"
#include "exchange/JwwRecords.h"
#include "exchange/JwwWriterText.h"
#include "jw/JwwReader.h"
#include "jw/Numbers.h"
#include "jw/Utf.h"

namespace jw {
namespace {

namespace rec = records;
using jw::TextEncoding;

// Puts a piece of the answer between single quotes for a finding. Text of more than 40 UTF-16
// units is cut to its first 40 with three dots after it, so one long field cannot swell a message;
// exactly 40 units pass whole.
std::string Quoted(std::u16string_view s) {
  std::string q(1, '\'');
  if (s.size() > 40) {
    jw::AppendUtf16ToUtf8(q, s.substr(0, 40));
    q += "...";
  } else {
    jw::AppendUtf16ToUtf8(q, s);
  }
  q += '\'';
  return q;
}

// The digits come out lowest first and go in at the front: 31 gives F, then 1, and reads 1F. The
// loop body runs once even for 0, which gives one digit and not an empty string. The unsigned copy
// makes the shift end at 0 for a negative value too, where a signed shift would stay at -1.
std::string Hex(int32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto u = static_cast<uint32_t>(v);
  std::string s;
  do {
    s.insert(s.begin(), kDigits[u & 15]);
    u >>= 4;
  } while (u != 0);
  return s;
}

std::string RangeText(const rec::Range& r) { return std::to_string(r.lo) + " to " + std::to_string(r.hi); }

// A finding that repeats line after line (a line end, an encoding) is
// reported once, at its first line, with the count of the others.
struct Repeated {
  // Lines count from 1, so 0 means that nothing has been found yet.
  int64_t first = 0;
  int64_t more = 0;
  std::string reason;
  void Add(int64_t line, std::string_view why) {
    if (first == 0) {
      first = line;
      reason = why;
    } else {
      ++more;
    }
  }
};

// The commands of the answer language, and how each line is read.
class Checker {
 public:
  // The reader works on the caller's drawing when there is one, and otherwise on scratch_, which
  // is declared before reader_ so that it is already built when the reader takes it. Command needs
  // the reader in both cases, to split the fields.
  Checker(AnswerReport& report, const AnswerOptions& options)
      : r_(report), options_(options), reader_(options.draw ? *options.draw : scratch_) {
    if (options.exchange != nullptr) {
      // The host's file settles two later checks: Decode holds the answer's encoding against its
      // encoding, and Draws starts on its current layer. Without it both layer members stay -1,
      // which stands for a current layer that is not known.
      const jw::DetectedEncoding e = jw::DetectEncoding(*options.exchange);
      expectUtf8_ = e.encoding == TextEncoding::Utf8;
      haveExchange_ = true;
      // The answer starts on the host's current layer.
      TJGdata host;
      // Bytes in memory load whole unless memory runs out, and then the
      // host's current layer is the one the answer is checked against.
      static_cast<void>(TJwwReader(host).LoadBytes(*options.exchange));
      lgrp_ = host.CurLGrp;
      lay_ = host.CurLay;
    }
  }

  // Takes the file's first bytes (at least four when the file has them).
  std::size_t Start(std::string_view head) {
    // Has to run before the first call of Line, because the line-end check, Decode and the
    // caller's own splitting rest on the encoding and unit found here. The result is the length of
    // the byte-order mark, which the caller skips so that it does not become part of the first
    // command.
    const jw::DetectedEncoding e = jw::DetectEncoding(head);
    r_.encoding = e.encoding;
    unit_ = e.encoding == TextEncoding::Utf16LE || e.encoding == TextEncoding::Utf16BE ? 2 : 1;
    return e.markLength;
  }

  int Unit() const { return unit_; }

  // One line's bytes (without its end); end is "\r\n", "\n", "\r" or empty at
  // the end of the file; tooLong when the line passed kMaxAnswerLineBytes and only
  // its start is given.
  void Line(std::string_view bytes, std::string_view end, bool tooLong) {
    // Counted before any test, so an empty, unreadable or overlong line keeps its number too, and
    // findings agree with what a text editor shows.
    ++r_.lines;
    const int64_t n = r_.lines;
    // The end is measured in bytes: CR LF is 2 bytes in a one-byte encoding and 4 in UTF-16, hence
    // twice the unit. A missing end can happen once, at the end of the file, and is reported at
    // once instead of being gathered in lineEnds_.
    if (end.empty()) {
      Find(n, "the last line has no line end; the host's lines end with CR LF");
    } else if (end.size() != 2 * static_cast<std::size_t>(unit_)) {
      // A single unit is LF when 0A is its first byte (0A 00, little-endian) or its last (00 0A,
      // big-endian). In a one-byte encoding first and last are the same byte. What is left is a
      // lone CR.
      lineEnds_.Add(n, end.size() == static_cast<std::size_t>(unit_) && (end[0] == '\n' || end.back() == '\n')
                           ? "the line ends with LF alone, not CR LF"
                           : "the line ends with CR alone, not CR LF");
    }
    // An overlong line still counts as a command, so an hq beside it is not taken for an answer
    // that changes nothing. Neither Command nor the drawing reader gets to see it.
    if (tooLong) {
      Find(n, "the line is longer than " + std::to_string(kMaxAnswerLineBytes) + " bytes; it is not read");
      ++commands_;
      return;
    }
    if (!Decode(bytes, n)) return;
    Command(n);
    // The line goes to the caller's drawing whatever Command found in it: findings describe a line
    // but do not hold it back.
    if (options_.draw != nullptr) reader_.ParseLine(line_);
  }

  void OddByte() { Find(r_.lines + 1, "an odd number of bytes in UTF-16: the last byte is no character"); }

  // Reports what is still open when the lines run out, then the gathered findings, and puts the
  // report in order. It belongs after the last call of Line, since each open item is known here by
  // the line number it started on.
  void Finish() {
    if (r_.lines == 0) Find(1, "the answer is empty; leave the host's file alone (or write hq) to change nothing");
    if (plLine_ != 0) Find(plLine_, "the polyline is not closed: pl without #");
    if (msgLine_ != 0) Find(msgLine_, "the dimension is not complete: msg, its line and its cs text");
    if (pendingHead_ != 0) Find(pendingHead_, "a text head without its text");
    if (hqLine_ != 0 && commands_ > 1) Find(hqLine_, "hq (no change) together with other commands");
    // These two were held back so that a file with thousands of LF endings costs one finding, not
    // thousands. They pass through Find like the rest and count against its limit.
    for (Repeated* rep : {&lineEnds_, &encodingLines_}) {
      if (rep->first == 0) continue;
      std::string why = rep->reason;
      if (rep->more > 0) why += " (and " + std::to_string(rep->more) + (rep->more == 1 ? " more line)" : " more lines)");
      Find(rep->first, why);
    }
    // Findings about open items are added late but name early lines, so the list is sorted by
    // line. The sort is stable, which keeps the findings of one line in the order in which they
    // were made.
    std::stable_sort(r_.findings.begin(), r_.findings.end(),
                     [](const AnswerFinding& a, const AnswerFinding& b) { return a.line < b.line; });
    // A lone hq cancels. Comments and empty lines are not in commands_ and may stand beside it,
    // while a second hq makes the count 2 and gives the finding above instead.
    r_.cancelled = hqLine_ != 0 && commands_ == 1;
    // Sorting puts -1, the unknown current layer, first, and the rest by group and then by layer,
    // which is the order Summary prints them in.
    std::sort(r_.layers.begin(), r_.layers.end());
    r_.layers.erase(std::unique(r_.layers.begin(), r_.layers.end()), r_.layers.end());
  }

 private:
  void Find(int64_t line, std::string reason) {
    // The list is bounded; what comes after the limit is only counted, so a file of nonsense
    // cannot fill memory with messages.
    if (r_.findings.size() >= kMaxAnswerFindings) {
      ++r_.moreFindings;
      return;
    }
    r_.findings.push_back({line, std::move(reason)});
  }

  // The line's text in line_; false when there is nothing to read.
  bool Decode(std::string_view bytes, int64_t n) {
    line_.clear();
    const bool first = n == 1;
    switch (r_.encoding) {
      case TextEncoding::Utf16LE:
      case TextEncoding::Utf16BE:
        if (first) Find(1, "UTF-16: the host reads an answer as UTF-8 with a byte-order mark, or in the ANSI code page");
        jw::AppendDecoded(line_, bytes, r_.encoding);
        // A high surrogate followed by a low one is a sound pair and is stepped over as one: D83D
        // DE00 moves i by two. The first unit that breaks the rule is reported and the loop ends,
        // so a line gives one such finding.
        for (std::size_t i = 0; i < line_.size(); ++i) {
          const char16_t c = line_[i];
          if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line_.size() && line_[i + 1] >= 0xDC00 && line_[i + 1] <= 0xDFFF) {
            ++i;
          } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD) {
            Find(n, "an unpaired UTF-16 surrogate");
            break;
          }
        }
        break;
      case TextEncoding::Utf8:
        if (first && haveExchange_ && !expectUtf8_)
          Find(1, "UTF-8, but the host's file was in the ANSI code page: answer in the ANSI code page");
        line_ = jw::Utf8ToUtf16(bytes);
        // The test is a round trip: bytes that are not valid UTF-8 do not come back as they were
        // once decoded and encoded again, so no separate validator is needed.
        if (jw::Utf16ToUtf8(line_) != bytes) Find(n, "bytes that are not UTF-8");
        break;
      case TextEncoding::Ansi: {
        if (first && expectUtf8_)
          Find(1, "the ANSI code page, but the host's file was UTF-8: answer in UTF-8 with a byte-order mark");
        jw::AppendDecoded(line_, bytes, TextEncoding::Ansi);
        // Pure ASCII reads the same in UTF-8 and in the ANSI code page, so such a line tells
        // nothing about the encoding and skips both tests.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
          const std::u16string asUtf8 = jw::Utf8ToUtf16(bytes);
          // Text beyond ASCII that survives the UTF-8 round trip is very likely UTF-8 that lacks
          // its mark. When the host's file was UTF-8 the first line has already been reported for
          // its encoding, so this is not said again for each line.
          if (jw::Utf16ToUtf8(asUtf8) == bytes && !expectUtf8_) {
            encodingLines_.Add(n, "UTF-8 without a byte-order mark: the host reads it in the ANSI code page");
          } else if (line_.find(u'\xFFFD') != std::u16string::npos) {
            Find(n, "bytes that do not decode in the ANSI code page");
          }
        }
        break;
      }
    }
    // Tab is let through, and the loop stops at the first other control character, so a line full
    // of them gives one finding.
    for (const char16_t c : line_) {
      if (c < 0x20 && c != u'\t') {
        Find(n, c == 0 ? "a NUL byte; the host drops it" : "a control character; the host drops it");
        break;
      }
    }
    return true;
  }

  // Field k read as a number of the exchange grammar; a finding when not.
  std::optional<double> Real(int64_t n, int32_t k) {
    const std::u16string_view f = reader_.Field(k);
    const jw::NumberResult<double> v = jw::ReadFloat(f);
    if (v.Ok()) return v.value;
    // k counts from 0 with the key as field 0, while the message counts from 1: k = 2 is called
    // field 3.
    Find(n, "field " + std::to_string(k + 1) + " (" + Quoted(f) + ") is " +
                (v.status == jw::NumberStatus::OutOfRange ? "out of range for a Double" : "not a number"));
    return std::nullopt;
  }
  // The caller passes the text itself and not a field number, because the number is often glued to
  // its key, as the 3 in lt3. what names the value in the finding.
  std::optional<int32_t> Int(int64_t n, std::u16string_view f, std::string_view what) {
    const jw::NumberResult<int32_t> v = jw::ReadInt(f);
    if (v.Ok()) return v.value;
    Find(n, std::string(what) + " " + Quoted(f) + " is " +
                (v.status == jw::NumberStatus::OutOfRange ? "out of range for an Integer" : "not a number"));
    return std::nullopt;
  }
  // All fields from 1 on are numbers.
  bool Reals(int64_t n, double* out, int32_t count) {
    // Reading goes on after a bad field, so one pass reports each of them. Field k lands in out[k
    // - 1], so out needs room for count values; null means the values are checked and dropped.
    bool ok = true;
    for (int32_t k = 1; k <= count; ++k) {
      const std::optional<double> v = Real(n, k);
      if (!v) ok = false;
      else if (out) out[k - 1] = *v;
    }
    return ok;
  }

  // want and got count the key as a field, and the message takes it off again. For sl with {5, 7,
  // 9} and got = 6 it says 4, 6 or 8 values, not 5: a comma before the middle count, or before the
  // last.
  bool Fields(int64_t n, std::string_view key, int32_t got, std::initializer_list<int32_t> want) {
    if (std::find(want.begin(), want.end(), got) != want.end()) return true;
    std::string counts;
    std::size_t i = 0;
    for (const int32_t w : want) {
      if (i > 0) counts += i + 1 == want.size() ? " or " : ", ";
      counts += std::to_string(w - 1);
      ++i;
    }
    Find(n, std::string(key) + " takes " + counts + (want.size() == 1 && *want.begin() == 2 ? " value" : " values") +
                ", not " + std::to_string(got - 1));
    return false;
  }

  // Counts one drawn entity and notes the layer it goes to. Shape calls it after the entity's
  // checks, so a record that is refused for its values adds neither a count nor a layer.
  void Draws(AnswerKind kind) {
    ++r_.kinds[static_cast<std::size_t>(kind)];
    // At most 257 layers (the host's current one included): kept as a set.
    const int32_t layer = lgrp_ < 0 || lay_ < 0 ? -1 : lgrp_ * 16 + lay_;
    // Group and layer are packed as group * 16 + layer, so group 2 with layer 5 is 37; Summary
    // takes the two apart again. If either is still unknown the whole is -1, even when the answer
    // has set the other.
    if (std::find(r_.layers.begin(), r_.layers.end(), layer) == r_.layers.end()) r_.layers.push_back(layer);
    // A line may follow msg, so Line is let through. Any other kind shows that the dimension was
    // given up; clearing msgLine_ keeps Finish from reporting it a second time. The dimension
    // itself clears it before it calls here.
    if (msgLine_ != 0 && kind != AnswerKind::Line) {
      Find(msgLine_, "the dimension is not complete: msg, its line and its cs text");
      msgLine_ = 0;
    }
  }

  // A shape inside an open polyline ends it without its #.
  void EndsPolyline(int64_t n, std::u16string_view key) {
    // Clearing plLine_ after the finding means that the shapes that follow are not reported for
    // the same open polyline.
    if (plLine_ == 0) return;
    Find(n, Quoted(key) + " inside the polyline of line " + std::to_string(plLine_) + ", which is not closed with #");
    plLine_ = 0;
  }

  // Sorts one line by its first field. The order of the tests matters: comments, hq and bz come
  // first, then the records of the host's own file, then attributes and shapes. A line that merely
  // starts like a number is looked at last, since Shape takes the real lines of four fields.
  void Command(int64_t n) {
    const int32_t count = reader_.Split(line_);
    const std::u16string_view key = reader_.Field(0);
    if (count == 1 && key.empty()) {
      Find(n, "an empty line");
      return;
    }
    ++commands_;
    if (count >= TJwwReader::kMaxFields)
      Find(n, std::to_string(TJwwReader::kMaxFields) + " fields or more: the host drops the rest of the line");
    // Checked before anything else about the new line, comments included, because head and text
    // belong on one line. The finding goes to the head's line, which is the one to be mended.
    if (pendingHead_ != 0) {
      Find(pendingHead_, "a text head without its text; its text is on the next line, and the host reads head and "
                         "text from one line");
      pendingHead_ = 0;
    }
    if (key.starts_with(u"h#")) {
      // Takes back the count made above, so that an hq with comments around it still counts as the
      // only command.
      --commands_;  // a comment changes nothing
      return;
    }
    if (key == u"hq") {
      // Keeps the line of the first hq. One with extra fields is reported and not remembered, so
      // it does not cancel the answer.
      if (Fields(n, "hq", count, {1})) hqLine_ = hqLine_ == 0 ? n : hqLine_;
      return;
    }
    if (key == u"bz") {
      if (n != 1) Find(n, "bz anywhere but first: the host takes the coordinates before it as real size");
      Fields(n, "bz", count, {1});
      return;
    }
    // A record the host writes, whatever its field count: the first row
    // its key matches tells which.
    if (const rec::Row* row = FirstRowFor(key); row != nullptr && rec::HostFileOnly(row->rec)) {
      Find(n, Quoted(row->test == rec::KeyTest::Equals ? key : row->key) + " is a record of the host's file, not a command");
      return;
    }
    if (Attribute(n, key, count)) return;
    if (Shape(n, key, count)) return;
    // Four fields that start like a number are a line: so is a line of
    // numbers that has another count.
    if (StartsLikeNumber(key)) {
      Find(n, "a line takes 4 numbers; this one has " + std::to_string(count));
      return;
    }
    Find(n, "unknown keyword " + Quoted(key));
  }

  // The first row of the classification whose key matches, whatever the
  // field count; null when only the row of lines would take it.
  static const rec::Row* FirstRowFor(std::u16string_view key) {
    // The last row is left out of the search: it is the row for lines, and the fallbacks in
    // Command and Shape deal with those.
    for (std::size_t r = 0; r + 1 < rec::kRows.size(); ++r)
      if (rec::KeyMatches(rec::kRows[r], key)) return &rec::kRows[r];
    return nullptr;
  }

  static bool StartsLikeNumber(std::u16string_view key) {
    return !key.empty() && std::u16string_view(u"0123456789+-.$").find(key[0]) != std::u16string_view::npos;
  }

  // The attribute commands; false when the key is none of them.
  bool Attribute(int64_t n, std::u16string_view key, int32_t count) {
    // The attribute keys have their value glued on, so they are matched by their start. The tests
    // run in order, and a longer start such as cn$ has to come before the shorter cn.
    const auto glued = [&](std::u16string_view name) { return key.starts_with(name); };
    if (glued(u"lg") || glued(u"ly")) {
      const bool group = glued(u"lg");
      const char* what = group ? "layer group" : "layer";
      // One field is asked for because a command only chooses the group or layer; the form with a
      // state after it belongs to the host's file.
      if (!Fields(n, group ? "lg" : "ly", count, {1})) return true;
      const std::u16string_view digits = key.substr(2);
      // The $ in front makes ReadInt take the digits as hexadecimal: lgA becomes $A, which is 10.
      // lg1F becomes 31, is out of range, and Hex prints it as 1F again. lgrp_ and lay_ change
      // only for a valid number, so after a bad one the previous layer stays.
      const std::u16string hex = u"$" + std::u16string(digits);
      const std::optional<int32_t> v = digits.empty() ? std::nullopt : Int(n, hex, what);
      if (digits.empty()) Find(n, std::string(what) + " without its number");
      if (!v) return true;
      if (!(group ? rec::kLayerGroups : rec::kLayers).Holds(*v)) {
        Find(n, std::string(what) + " " + Hex(*v) + " is out of range 0 to F (one hexadecimal digit)");
        return true;
      }
      (group ? lgrp_ : lay_) = *v;
      return true;
    }
    // Must stay ahead of the plain cn below, which would read what follows as the number of a text
    // style.
    if (glued(u"cn$")) {
      if (!Fields(n, "cn\"$", count, {1})) return true;
      return true;
    }
    if (glued(u"lc") || glued(u"pn")) {
      const bool point = glued(u"pn");
      const std::optional<int32_t> v = Int(n, key.substr(2), point ? "point colour" : "colour");
      if (!v) return true;
      // The RGB colour is the one colour that takes a second field, so it is handled before the
      // check for a single field. Points are kept out of this branch.
      if (!point && *v == rec::kRgbColour) {
        if (count != 2) {
          Find(n, "lc10 takes its RGB value, " + std::string(count < 2 ? "which is missing" : "and nothing else"));
          return true;
        }
        const std::optional<int32_t> rgb = Int(n, reader_.Field(1), "RGB value");
        if (rgb && !rec::kRgb.Holds(*rgb))
          Find(n, "RGB value " + std::to_string(*rgb) + " is out of range " + RangeText(rec::kRgb));
        return true;
      }
      if (!Fields(n, point ? "pn" : "lc", count, {1})) return true;
      if (!rec::IsColourCode(*v))
        Find(n, std::string(point ? "point colour " : "colour ") + std::to_string(*v) + " is out of range (" +
                    RangeText(rec::kColours) + ", " + RangeText(rec::kExtendedColours) +
                    (point ? ")" : ", or 10 with an RGB value)"));
      return true;
    }
    if (glued(u"lt")) {
      if (!Fields(n, "lt", count, {1})) return true;
      const std::optional<int32_t> v = Int(n, key.substr(2), "line type");
      if (v && !rec::kLineTypes.Holds(*v))
        Find(n, "line type " + std::to_string(*v) + " is out of range " + RangeText(rec::kLineTypes));
      return true;
    }
    if (glued(u"lw")) {
      if (!Fields(n, "lw", count, {1})) return true;
      const std::optional<int32_t> v = Int(n, key.substr(2), "line width");
      if (v && !rec::kWidths.Holds(*v))
        Find(n, "line width " + std::to_string(*v) + " is out of range " + RangeText(rec::kWidths));
      return true;
    }
    if (glued(u"cn")) {
      const std::optional<int32_t> v = Int(n, key.substr(2), "text style");
      if (!v) return true;
      if (!rec::kTextStyles.Holds(*v)) {
        Find(n, "text style " + std::to_string(*v) + " is out of range " + RangeText(rec::kTextStyles));
        return true;
      }
      // A numbered style stands alone, while style 0 brings its own width, height, spacing value
      // and colour: five fields with the key. The width and height must be above 0.
      if (*v != 0) {
        Fields(n, "cn" + std::to_string(*v), count, {1});
        return true;
      }
      if (!Fields(n, "cn0", count, {5})) return true;
      double vals[4];
      if (!Reals(n, vals, 4)) return true;
      if (vals[0] <= 0 || vals[1] <= 0) Find(n, "cn0 needs a width and a height above 0");
      return true;
    }
    if (glued(u"cc")) {
      if (!Fields(n, "cc", count, {1})) return true;
      const std::optional<int32_t> v = Int(n, key.substr(2), "text base code");
      if (v && !rec::kBaseCodes.Holds(*v))
        Find(n, "text base code " + std::to_string(*v) + " is out of range " + RangeText(rec::kBaseCodes));
      return true;
    }
    if (key == u"z1" || key == u"z2" || key == u"z3" || key == u"z4" || key == u"z5") {
      Fields(n, key == u"z1" ? "z1" : key == u"z2" ? "z2" : key == u"z3" ? "z3" : key == u"z4" ? "z4" : "z5", count, {1});
      return true;
    }
    if (key == u"hn") {
      if (Fields(n, "hn", count, {5})) Reals(n, nullptr, 4);
      return true;
    }
    return false;
  }

  // The drawing commands; false when the key is none of them.
  bool Shape(int64_t n, std::u16string_view key, int32_t count) {
    // Holds the longest run of values a shape passes to Reals, which is eight, for a solid of four
    // corners or a ring. Field k is at v[k - 1], so a radius in field 3 is v[2].
    double v[8] = {};
    if (key == u"pl") {
      Fields(n, "pl", count, {1});
      if (plLine_ != 0) Find(n, "pl inside the polyline of line " + std::to_string(plLine_) + ", which is not closed with #");
      // A new pl replaces one that was left open, which has just been reported, and its count of
      // lines starts again from 0.
      plLine_ = n;
      polylineLines_ = 0;
      return true;
    }
    if (key == u"#") {
      Fields(n, "#", count, {1});
      if (plLine_ == 0) {
        Find(n, "# without pl");
      } else {
        // The lines between pl and # were each counted by Draws as they came, so a polyline of
        // three lines adds three lines and one polyline. Their layers were noted then too, and
        // that is why Draws is not called here.
        ++r_.kinds[static_cast<std::size_t>(AnswerKind::Polyline)];
        if (polylineLines_ == 0) Find(n, "a polyline without lines");
      }
      plLine_ = 0;
      return true;
    }
    if (key == u"msg") {
      Fields(n, "msg", count, {1});
      EndsPolyline(n, key);
      if (msgLine_ != 0) Find(msgLine_, "the dimension is not complete: msg, its line and its cs text");
      msgLine_ = n;
      // A dimension takes three records: msg, a line, a cs text. msgLine_ says that one is open,
      // and dimLine_ whether its line has come.
      dimLine_ = false;
      return true;
    }
    // Four fields that start like a number are a line, as the host takes them.
    if (count == 4 && !key.empty() && std::u16string_view(u"0123456789+-.$ ").find(key[0]) != std::u16string_view::npos) {
      // Field 0 is a coordinate here and not a key, so it is read apart from Reals, which starts
      // at field 1. It is read first and tested last, so that bad numbers in the other fields are
      // reported as well.
      double rest[3];
      const std::optional<double> x1 = Real(n, 0);
      if (!Reals(n, rest, 3) || !x1) return true;
      if (!writer::LineDraws(*x1, rest[0], rest[1], rest[2])) Find(n, "a line of length 0: the host draws nothing");
      // The first line after msg belongs to the dimension and is not counted as a line of its own.
      // A second one before the text is drawn as an ordinary line, and the dimension stays open.
      if (msgLine_ != 0 && !dimLine_) {
        dimLine_ = true;
        return true;
      }
      if (plLine_ != 0) ++polylineLines_;
      Draws(AnswerKind::Line);
      return true;
    }
    if (key == u"pt") {
      EndsPolyline(n, key);
      // The field count tells the two records apart: pt with two values is a point, and with five
      // it is a mark, whose last value is an integer code.
      if (!Fields(n, "pt", count, {3, 6})) return true;
      if (count == 3) {
        if (Reals(n, nullptr, 2)) Draws(AnswerKind::Point);
        return true;
      }
      if (!Reals(n, v, 4)) return true;
      const std::optional<int32_t> cod = Int(n, reader_.Field(5), "mark code");
      if (!cod) return true;
      if (!rec::kMarkCodes.Holds(*cod))
        Find(n, "mark code " + std::to_string(*cod) + " is out of range " + RangeText(rec::kMarkCodes));
      else Draws(AnswerKind::Mark);
      return true;
    }
    if (key == u"ci") {
      EndsPolyline(n, key);
      if (!Fields(n, "ci", count, {4, 8})) return true;
      if (!Reals(n, v, count - 1)) return true;
      if (!writer::CircleDraws(v[2])) {
        Find(n, "a radius of 0 or less: the host draws nothing");
        return true;
      }
      // An arc has its flatness in the sixth value, v[5]; the round solids further down have it in
      // the fourth, v[3].
      if (count == 8 && !writer::ArcDraws(v[2], v[5])) {
        Find(n, "an arc of flatness 0: the host draws nothing");
        return true;
      }
      Draws(count == 4 ? AnswerKind::Circle : AnswerKind::Arc);
      return true;
    }
    if (rec::TextKind(key) >= 0) {
      EndsPolyline(n, key);
      const bool dim = msgLine_ != 0;
      // Five fields is a head whose text is missing and is handled below. There is no upper count,
      // because blanks in the text split it into more fields.
      if (count < 5) {
        Fields(n, "a text head", count, {6});
        return true;
      }
      if (!Reals(n, v, 4)) return true;
      // Only remembered here: Command reports it when the next line comes, or Finish when none
      // does.
      if (count == 5 || reader_.Field(5).empty()) {
        pendingHead_ = n;
        return true;
      }
      if (writer::IsZero(v[2]) && writer::IsZero(v[3]))
        Find(n, "a text direction of 0, 0 (the second pair): the host draws nothing");
      if (dim) {
        if (!dimLine_) Find(msgLine_, "the dimension has no line between msg and its text");
        if (key != u"cs") Find(n, "a dimension's text is a cs text, not " + Quoted(key));
        // Cleared before Draws, which would otherwise take the dimension for one that was broken
        // off.
        msgLine_ = 0;
        Draws(AnswerKind::Dimension);
        return true;
      }
      Draws(AnswerKind::Text);
      return true;
    }
    if (key == u"sl") {
      EndsPolyline(n, key);
      if (!Fields(n, "sl", count, {5, 7, 9})) return true;
      if (Reals(n, v, count - 1)) Draws(AnswerKind::Solid);
      return true;
    }
    if (key == u"sc" || key == u"se" || key == u"so" || key == u"sg") {
      EndsPolyline(n, key);
      if (!Fields(n, key == u"sc" ? "sc" : key == u"se" ? "se" : key == u"so" ? "so" : "sg", count, {9})) return true;
      const bool ring = key == u"so" || key == u"sg";
      // A ring has eight real values, the last being its inner radius. The others have seven, and
      // their eighth is an integer code that is read by Int further down.
      if (!Reals(n, v, ring ? 8 : 7)) return true;
      // A round solid draws as an arc of its radius and flatness does.
      if (!writer::ArcDraws(v[2], v[3])) {
        Find(n, "a radius of 0 or less, or a flatness of 0: the host draws nothing");
        return true;
      }
      if (ring) {
        if (!writer::RingDraws(v[2], v[3], v[7])) {
          Find(n, "the inner radius is out of range: above 0 and below the radius");
          return true;
        }
        Draws(AnswerKind::RingSolid);
        return true;
      }
      const std::optional<int32_t> cod = Int(n, reader_.Field(8), "solid code");
      if (!cod) return true;
      // Which codes are allowed depends on the key: sc takes more of them than se.
      if (!rec::RoundSolidCode(*cod, key == u"sc")) Find(n, "solid code " + std::to_string(*cod) + " is out of range (" + (key == u"sc" ? "-1, 0, 5 or 100)" : "0 or 100)"));
      else Draws(AnswerKind::RoundSolid);
      return true;
    }
    return false;
  }

  AnswerReport& r_;
  const AnswerOptions& options_;
  TJGdata scratch_;
  TJwwReader reader_;
  std::u16string line_;
  int unit_ = 1;
  bool haveExchange_ = false, expectUtf8_ = false;
  // -1 until the host's file or a valid lg or ly gives a number.
  int32_t lgrp_ = -1, lay_ = -1;
  // Apart from the two counts, commands_ and polylineLines_, these hold the line on which
  // something was opened or seen, with 0 for nothing.
  int64_t commands_ = 0, hqLine_ = 0, plLine_ = 0, msgLine_ = 0, pendingHead_ = 0, polylineLines_ = 0;
  bool dimLine_ = false;
  Repeated lineEnds_, encodingLines_;
};

// Splits the bytes into lines for the checker, a block at a time, holding
// no more of a line than kMaxAnswerLineBytes; compares them with the host's file
// on the way.
class Stream {
 public:
  Stream(AnswerReport& report, const AnswerOptions& options) : report_(report), checker_(report, options), options_(options) {}

  void Feed(std::string_view block) {
    if (options_.exchange != nullptr) {
      // Compares the answer with the host's file as the blocks arrive, so the whole answer need
      // not be held. Once same_ is false it stays false. The length test comes first and keeps
      // compare within the host's bytes.
      const std::string& x = *options_.exchange;
      // Within the host's bytes, the offset fits their size type.
      if (same_ && (offset_ + block.size() > x.size() ||
                    x.compare(static_cast<std::size_t>(offset_), block.size(), block) != 0))
        same_ = false;
    }
    offset_ += block.size();
    if (!started_) {
      head_.append(block);
      // The encoding is judged from at least four bytes, so shorter blocks are gathered until
      // there are enough. The bytes held back are not lost: StartWith passes them on to Split.
      if (head_.size() < 4) return;
      StartWith(head_);
      return;
    }
    Split(block, false);
  }

  void Finish() {
    // A file of fewer than four bytes, or none, has not been started by Feed.
    if (!started_) StartWith(head_);
    Split({}, true);
    checker_.Finish();
    // An answer that is only the beginning of the host's file leaves same_ true as well, so the
    // lengths must agree too.
    report_.unchanged = options_.exchange != nullptr && same_ && offset_ == options_.exchange->size();
  }

 private:
  void StartWith(std::string_view head) {
    started_ = true;
    const std::size_t mark = checker_.Start(head);
    unit_ = static_cast<std::size_t>(checker_.Unit());
    be_ = report_.encoding == jw::TextEncoding::Utf16BE;
    // A copy and not a view: head may point into head_, which is cleared before the bytes are
    // used.
    const std::string rest(head.substr(std::min(mark, head.size())));
    head_.clear();
    Split(rest, false);
  }

  // The code unit at i of the pending bytes.
  uint32_t UnitAt(std::string_view s, std::size_t i) const {
    if (unit_ == 1) return static_cast<unsigned char>(s[i]);
    // Line ends are looked for in whole units, so a byte 0A that is half of another character, as
    // in U+010A, does not end a line. The caller makes sure that both bytes are there.
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return be_ ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
  }

  // Adds the block to what is pending, emits each complete line, and keeps the rest for the next
  // call. scan_ marks how far the open line has been searched, so a line spread over many blocks
  // is not searched again from its start. For ab CR and then LF cd, the first call stops at scan_
  // = 2; the second emits ab with both end bytes and keeps cd.
  void Split(std::string_view block, bool last) {
    pending_.append(block);
    std::size_t pos = 0;
    const std::string_view s = pending_;
    while (true) {
      // Find the next line end from scan_ on.
      std::size_t i = std::max(pos, scan_);
      bool found = false;
      for (; i + unit_ <= s.size(); i += unit_) {
        const uint32_t c = UnitAt(s, i);
        if (c == '\n' || c == '\r') {
          found = true;
          break;
        }
      }
      if (!found) {
        scan_ = i;
        break;
      }
      std::size_t endLen = unit_;
      if (UnitAt(s, i) == '\r') {
        if (i + 2 * unit_ > s.size() && !last) {
          scan_ = i;  // a CR at the end of the block: its LF may follow
          break;
        }
        if (i + 2 * unit_ <= s.size() && UnitAt(s, i + unit_) == '\n') endLen = 2 * unit_;
      }
      Emit(s.substr(pos, i - pos), s.substr(i, endLen));
      pos = i + endLen;
      scan_ = pos;
    }
    // Keep the unfinished line, or as much of a long one as is read.
    if (pos > 0) {
      // Done after the loop, because s is a view of pending_ and erasing inside it would shift the
      // bytes under the view. scan_ moves back by the same amount.
      pending_.erase(0, pos);
      scan_ -= pos;
    }
    // scan_ bytes of the open line are read, a CR waiting for its LF not
    // among them.
    if (!tooLong_ && scan_ > kMaxAnswerLineBytes) {
      tooLong_ = true;
    }
    if (tooLong_) {
      // Drop what is not a line end; the line is reported when it ends.
      pending_.erase(0, scan_);
      // The open line now starts at what is left, which may be a CR still waiting for its LF.
      // tooLong_ stays set until Emit, so the few bytes left of the line are not taken for a short
      // one.
      scan_ = 0;
    }
    if (last) {
      const std::size_t odd = pending_.size() % unit_;
      // After a final line end nothing is pending, so no empty last line is made up. An overlong
      // line may have had its bytes dropped, hence the second test.
      if (pending_.size() > odd || tooLong_) Emit(std::string_view(pending_).substr(0, pending_.size() - odd), {});
      if (odd != 0) checker_.OddByte();
      pending_.clear();
    }
  }

  // One rule wherever the line starts: it is too long when its bytes are.
  void Emit(std::string_view bytes, std::string_view end) {
    const bool tooLong = tooLong_ || bytes.size() > kMaxAnswerLineBytes;
    tooLong_ = false;
    checker_.Line(tooLong ? std::string_view() : bytes, end, tooLong);
  }

  AnswerReport& report_;
  Checker checker_;
  const AnswerOptions& options_;
  std::string head_, pending_;
  std::size_t scan_ = 0, unit_ = 1;
  std::uint64_t offset_ = 0;
  bool started_ = false, be_ = false, same_ = true, tooLong_ = false;
};

// The switch has no default, so a compiler that warns about missing enumerators points here when a
// kind is added.
const char* KindName(AnswerKind k, bool many) {
  switch (k) {
    case AnswerKind::Line: return many ? "lines" : "line";
    case AnswerKind::Polyline: return many ? "polylines" : "polyline";
    case AnswerKind::Point: return many ? "points" : "point";
    case AnswerKind::Mark: return many ? "marks" : "mark";
    case AnswerKind::Circle: return many ? "circles" : "circle";
    case AnswerKind::Arc: return many ? "arcs" : "arc";
    case AnswerKind::Text: return many ? "texts" : "text";
    case AnswerKind::Dimension: return many ? "dimensions" : "dimension";
    case AnswerKind::Solid: return many ? "solids" : "solid";
    case AnswerKind::RoundSolid: return many ? "round solids" : "round solid";
    case AnswerKind::RingSolid: return many ? "ring solids" : "ring solid";
    case AnswerKind::Count: break;
  }
  return "";
}

}  // namespace

std::string AnswerReport::Summary() const {
  // An identical file comes first: its kinds may well have counts, but they describe what the host
  // already had.
  if (unchanged) return "no change (the host's file, byte for byte)";
  if (cancelled) return "no change (hq)";
  std::string s;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (kinds[k] == 0) continue;
    if (!s.empty()) s += ", ";
    s += std::to_string(kinds[k]) + " " + KindName(static_cast<AnswerKind>(k), kinds[k] != 1);
  }
  if (s.empty()) return "draws nothing";
  s = "adds " + s + " on ";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (i > 0) s += ", ";
    if (layers[i] < 0) {
      s += "the host's current layer";
      continue;
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    s += "lg";
    // Undoes the packing done in Draws: 37 gives 37 >> 4 = 2 and 37 & 15 = 5, printed as lg2-ly5.
    s += kHexDigits[(layers[i] >> 4) & 15];
    s += "-ly";
    s += kHexDigits[layers[i] & 15];
  }
  return s;
}

// Does not throw. Whatever is thrown on the way is turned into the status OutOfMemory, and the
// report then holds what had been found up to that point.
AnswerReport ReadAnswerBytes(std::string_view bytes, const AnswerOptions& options) noexcept {
  AnswerReport report;
  try {
    auto stream = std::make_unique<Stream>(report, options);
    // A block size of 0 would leave i where it is and loop for ever, so it counts as 1. The size
    // affects how the bytes are handed over, not what is found.
    const std::size_t block = std::max<std::size_t>(options.blockBytes, 1);
    for (std::size_t i = 0; i < bytes.size(); i += block) stream->Feed(bytes.substr(i, block));
    stream->Finish();
  } catch (...) {
    report.status = ReadStatus::OutOfMemory;
  }
  return report;
}

AnswerReport ReadAnswerFile(const std::u16string& path, const AnswerOptions& options) noexcept {
  AnswerReport report;
  FileReader file;
  report.status = file.Open(path);
  if (report.status != ReadStatus::Ok) return report;
  try {
    auto stream = std::make_unique<Stream>(report, options);
    std::string block(1 << 16, '\0');
    for (;;) {
      std::size_t got = 0;
      const ReadStatus st = file.Read(block.data(), block.size(), got);
      if (st != ReadStatus::Ok) {
        // A failed read returns before Finish, so the findings so far are neither sorted nor
        // completed with what is still open.
        report.status = st;
        return report;
      }
      if (got == 0) break;
      stream->Feed(std::string_view(block.data(), got));
    }
    stream->Finish();
  } catch (...) {
    report.status = ReadStatus::OutOfMemory;
  }
  return report;
}

// scratch is kept alive until the bytes have been read, since the view may point into it. Having
// no bytes at all is taken as a failure to build them and not as an empty answer.
AnswerReport ReadAnswerOf(const TJGdata& data, const AnswerOptions& options) noexcept {
  std::string scratch;
  const std::string_view bytes = data.AnswerBytes(scratch);
  if (bytes.empty()) {
    AnswerReport report;
    report.status = ReadStatus::OutOfMemory;
    return report;
  }
  return ReadAnswerBytes(bytes, options);
}

}  // namespace jw
