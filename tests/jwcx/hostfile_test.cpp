// The host-file writer against the toolkit's own reader. Random exchange
// files (seeded) give states that a file can hold: each is written in every
// encoding and must load as the same state, working state included, as dump
// shows it. The same states with one fault put in, and a table of
// hand-picked states, must be refused naming the field. T638_SEED=n replays
// one seed of each property.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fields.h"
#include "host/JwwMembers.h"
#include "json.h"
#include "jw/JwwHostFile.h"
#include "jw/JwwReader.h"
#include "support/TestSupport.h"

namespace {

using jw::HostFileStatus;
using jw::TextEncoding;
using jw::TJGdata;

// ---- states as dump shows them ----

class Dumps {
 public:
  // Every call overwrites the same file and returns its text, so two states can be compared
  // through one object.
  std::string operator()(const TJGdata& g) const {
    std::FILE* f = std::fopen(file_.string().c_str(), "wb");
    if (f == nullptr) {
      ADD_FAILURE() << "cannot write " << file_.string();
      return {};
    }
    jwcx::JsonWriter j(f);
    jwcx::Dump(j, g);
    EXPECT_TRUE(j.Finish());
    std::fclose(f);
    return jwtest::ReadBytes(file_);
  }
  // Without the working state, for a state whose working state is not written.
  std::string WithoutWorking(const TJGdata& g) const {
    std::string d = (*this)(g);
    // Cuts at the key of the working state, which relies on that key coming after all the other
    // fields and on its indent of one blank. If the key is not found, find gives npos and the
    // whole dump is returned.
    return d.substr(0, d.find("\n \"working\":"));
  }

 private:
  // Must stay before file_, whose initialiser uses it; members are initialised in the order of
  // declaration.
  jwtest::ScratchDir dir_;
  std::filesystem::path file_ = dir_ / "dump.json";
};

// A failed ASSERT leaves only this function, so the caller goes on with whatever g holds then.
void Load(TJGdata& g, std::string_view bytes) { ASSERT_EQ(jw::TJwwReader(g).LoadBytes(bytes), jw::ReadStatus::Ok); }

// The encodings a round trip can take here: the code page only where it is
// the one the random texts are made for.
std::vector<TextEncoding> Encodings() {
  std::vector<TextEncoding> e = {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE};
  // The random texts hold kanji and kana, which another code page could not take; the writer would
  // refuse them rightly and the property would fail for no fault of its own.
  if (jwtest::AnsiIsCp932()) e.push_back(TextEncoding::Ansi);
  return e;
}

const char* Name(TextEncoding e) {
  switch (e) {
    case TextEncoding::Utf8: return "utf8";
    case TextEncoding::Utf16LE: return "utf16le";
    case TextEncoding::Utf16BE: return "utf16be";
    case TextEncoding::Ansi: break;
  }
  return "ansi";
}

// The seeds of a property: 1 to n, or the one in T638_SEED.
std::vector<uint32_t> Seeds(uint32_t n) {
  // An empty T638_SEED counts as not set. A text that is no number becomes seed 0, since strtoul
  // returns 0 for it.
  if (const char* s = std::getenv("T638_SEED"); s != nullptr && *s != '\0')
    return {static_cast<uint32_t>(std::strtoul(s, nullptr, 10))};
  std::vector<uint32_t> seeds;
  for (uint32_t k = 1; k <= n; ++k) seeds.push_back(k);
  return seeds;
}

// ---- random exchange files ----

// Lines of every kind of record, with values at the edges of the number
// grammar and texts that the code page holds too. What the reader makes of
// them is by definition a state a file can hold.
class RandomFile {
 public:
  // The generator gives the same numbers everywhere, but the standard leaves the method of the
  // distributions open. A seed is therefore sure to give the same file again only with the same
  // standard library.
  explicit RandomFile(uint32_t seed) : rng_(seed) {}

  std::string File() {
    // Starts with the UTF-8 mark, since the texts below are UTF-8 and a loaded state then has
    // MojiCode true. With no lines drawn the file is this mark alone, which is a case worth
    // having.
    std::string f = "\xEF\xBB\xBF";
    const int n = Int(0, 90);
    for (int i = 0; i < n; ++i) f.append(Line()).append("\r\n");
    return f;
  }

 private:
  // Both ends are included, so picks from an array need its size less one.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  std::string I(int lo, int hi) { return std::to_string(Int(lo, hi)); }
  std::string Real() {
    // Holds negative zero, the smallest double above zero (5e-324), a trailing zero, an exponent
    // with a plus sign and a whole number of 17 digits that a double cannot hold exactly.
    static const char* const kMenu[] = {"0",      "-0",      "1",    "-2.5",     "0.1",  "1e-7",   "123456.789",
                                        "1E+300", "3.14159", "-100", "0.000001", "1.50", "5e-324", "99999999999999999"};
    // Seven of ten numbers come from the menu, so edge values and equal values turn up often
    // instead of almost never.
    if (Chance(70)) return kMenu[Int(0, static_cast<int>(std::size(kMenu)) - 1)];
    char buf[32];
    const double v = std::uniform_real_distribution<double>(-1e4, 1e4)(rng_);
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // which always fits into 32 characters.
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  }
  std::string Reals(int n) {
    std::string s;
    // Each number brings its own blank in front, so the result can follow a keyword directly.
    for (int k = 0; k < n; ++k) s.append(" ").append(Real());
    return s;
  }
  // Index 16 is the small a, so group or layer 10 appears in both spellings.
  std::string Hex() { return std::string(1, "0123456789ABCDEFa"[Int(0, 16)]); }
  // Joins up to five pieces, and none gives the empty text. Quotes, blanks, '=' and "file=" are
  // among them because they also have a meaning in the records themselves.
  std::string Text() {
    static const char* const kBits[] = {"a",  "B",  "7",    " ",  "\"", "=",  "#",     "x.drw",
                                        "壁", "窓", "ドア", "ｱｲ", "Ａ", "ー", "file=", "  "};
    std::string s;
    for (int n = Int(0, 5); n > 0; --n) s += kBits[Int(0, static_cast<int>(std::size(kBits)) - 1)];
    return s;
  }
  // The fixed point makes corners of one solid meet often, which leads into the reader's handling
  // of solids with fewer corners.
  std::string Point() { return Chance(30) ? " 1 1" : Reals(2); }
  // One record; the parts are drawn in order, so that a seed is one file.
  std::string Line() {
    std::string l;
    // Parts go through separate calls joined by the comma operator, which runs from left to right.
    // As operands of one + expression the random draws could happen in any order, and a seed could
    // give another file with another compiler.
    const auto add = [&](const std::string& part) { l += part; };
    // The 46 values are equally likely, so a kind with several labels comes more often: group and
    // layer records have four, plain lines three. Value 45 goes to the default.
    switch (Int(0, 45)) {
      case 0: add("file="), add(Text()); break;
      case 1: add("hk"), add(Reals(1)); break;
      case 2: add("hs"), add(Reals(16)); break;
      case 3: add("hzs"), add(Reals(2)); break;
      // The second draw is made only when the first fails, so hcw has one half and hch and hcd
      // have a quarter each.
      case 4: add(Chance(50) ? "hcw" : Chance(50) ? "hch" : "hcd"), add(Reals(10)); break;
      case 5:
        add("hcc");
        for (int k = 0; k < 10; ++k) add(" "), add(I(0, 9));
        break;
      case 6: add("bz"); break;
      case 7: add("hn"), add(Reals(4)); break;
      case 8:
        add("hrgb");
        // Draws 8 to 12 values, so the length of the record varies and not just its contents.
        for (int k = Int(8, 12); k > 0; --k) add(" "), add(I(0, 0xFFFFFF));
        break;
      case 9:
      case 10:
      case 11:
      case 12:
        add(Chance(50) ? "lg" : "ly"), add(Hex());
        if (Chance(40)) add(" "), add(I(-1, 3));
        break;
      case 13: add(Chance(50) ? "lgn" : "lyn"), add(Chance(50) ? " " : "\""), add(Text()); break;
      case 14:
      case 15: add("lc"), add(I(0, 12)); break;
      case 16: add("lc10 "), add(I(0, 0xFFFFFF)); break;
      case 17: add("lt"), add(I(1, 9)); break;
      case 18: add("lw"), add(I(0, 5)); break;
      case 19:
        add(Chance(50) ? "cn$" : "cn\"$");
        // Three in ten records carry no font name at all, so the case of an empty current font
        // comes up after one was set.
        if (!Chance(30)) add(Chance(50) ? "<ＭＳ 明朝>" : Text());
        break;
      case 20: add("cn"), add(I(0, 12)); break;
      case 21: add("cn0"), add(Reals(3)), add(" "), add(I(0, 9)); break;
      case 22: add("cc"), add(I(0, 9)); break;
      case 23:
      case 24: add("z"), add(I(1, 5)); break;
      case 25: add("pn"), add(I(0, 9)); break;
      case 26:
      case 27: add("pl"); break;
      case 28: add("msg"); break;
      case 29: add("#"); break;
      case 30: {
        static const char* const kSuffixes[] = {"", "", "-", "ln", "ci", "ch"};
        // Points 0 and 100 lie just outside the 1 to 99 that a file can send, so the reader meets
        // both ends of its table.
        add("hp"), add(I(0, 100)), add(kSuffixes[Int(0, 5)]), add(Reals(2));
        break;
      }
      case 31: add("hhp"), add(I(0, 5)), add(Chance(50) ? "" : "ci"); break;
      case 32:
      case 33:
      // A line has no keyword, so the blank that Reals puts first is cut off.
      case 34: add(Reals(4).substr(1)); break;
      // The number of values decides the kind: three make a circle, seven an arc.
      case 35: add("ci"), add(Reals(3)); break;
      case 36: add("ci"), add(Reals(7)); break;
      case 37:
      case 38: {
        static const char* const kKeys[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
        add(kKeys[Int(0, 9)]), add(Reals(4)), add(" \""), add(Text());
        break;
      }
      case 39: add("pt"), add(Reals(2)); break;
      // Codes -8 and 12 are one beyond each end of the range of mark codes, -7 to 11.
      case 40: add("pt"), add(Reals(4)), add(" "), add(I(-8, 12)); break;
      case 41: add("BL"), add(Reals(2)), add(" \""), add(Text()); break;
      case 42:
        // Two corners are always there. The two draws that follow give 4, 6, 8 or 10 values, each
        // for a quarter of the records.
        add("sl"), add(Point()), add(Point());
        if (Chance(50)) add(Point());
        if (Chance(50)) add(Point()), add(Point());
        break;
      case 43: add(Chance(50) ? "sc" : "se"), add(Reals(7)), add(" "), add(I(-1, 100)); break;
      case 44: add(Chance(50) ? "so" : "sg"), add(Reals(8)); break;
      // An unknown keyword, and a circle with a blank at its end.
      default: add(Chance(50) ? "xyz 1 2" : "ci 1 2 3 "); break;
    }
    return l;
  }

  // Its state moves on with each draw, so a second call of File on the same object gives a
  // different file.
  std::mt19937 rng_;
};

// ---- any state a file holds comes back the same ----

TEST(HostFileProperty, ARandomFilesStateComesBackTheSameInEveryEncoding) {
  const Dumps dump;
  for (const uint32_t seed : Seeds(120)) {
    const std::string file = RandomFile(seed).File();
    TJGdata state;
    Load(state, file);
    // Taken once before the loop and handed to the writer for each encoding, as the reader left it
    // after the last record.
    const jw::TJwwWorkState working = state.WorkState();
    for (const TextEncoding e : Encodings()) {
      // MojiCode is true exactly for UTF-8, and the writer refuses a state where it disagrees with
      // the encoding asked for. The dump shows it too, so it has to fit before both steps.
      state.MojiCode = e == TextEncoding::Utf8;
      const jw::HostFileResult r = jw::HostFileBytes(state, {e, &working});
      ASSERT_EQ(r.status, HostFileStatus::Written)
          << "seed " << seed << ", " << Name(e) << ": " << r.field << ": " << r.reason << "\nfile:\n"
          << file;
      // Guards against a file that loads the same although it was written in another encoding than
      // the one asked for.
      EXPECT_EQ(jw::DetectEncoding(r.bytes).encoding, e) << "seed " << seed;
      TJGdata back;
      Load(back, r.bytes);
      // A full dump, working state included, because the writer was given one to leave. The
      // message holds the random file, so a failure can be studied without running it again.
      ASSERT_EQ(dump(back), dump(state)) << "seed " << seed << ", " << Name(e) << "\nfile:\n" << file;
    }
  }
}

// Without a working state to leave, only the fields outside it count, and
// the current values still come from the first records.
TEST(HostFileProperty, WithoutAWorkingStateTheRestComesBackTheSame) {
  const Dumps dump;
  for (const uint32_t seed : Seeds(60)) {
    const std::string file = RandomFile(seed).File();
    TJGdata state;
    Load(state, file);
    // With no options the writer picks the encoding itself and is bound to no working state, so
    // the comparison below leaves that part out.
    const jw::HostFileResult r = jw::HostFileBytes(state);
    ASSERT_EQ(r.status, HostFileStatus::Written) << "seed " << seed << ": " << r.field << ": " << r.reason;
    TJGdata back;
    Load(back, r.bytes);
    ASSERT_EQ(dump.WithoutWorking(back), dump.WithoutWorking(state)) << "seed " << seed << "\nfile:\n" << file;
  }
}

// ---- a state no file holds is refused, naming the field ----

// One fault put into a state: the field it must be refused for, or empty
// when the state has nothing to put this fault into.
struct Fault {
  const char* name;
  // Changes one thing in the state or its working state and returns the field in the writer's own
  // spelling, such as EntText[0].st. An empty return promises that nothing was changed.
  std::function<std::string(TJGdata&, jw::TJwwWorkState&, std::mt19937&)> put;
};

// Gives 0 to n - 1. n must be above 0, as a distribution with its upper end below its lower one is
// undefined; the faults therefore test the count first.
int Pick(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
// Puts a field name together as the writer reports it: "EntLine", 2 and ".att.LGrp" give
// EntLine[2].att.LGrp. An empty member names the entry itself.
std::string At(const char* arr, int i, const char* member) {
  return std::string(arr) + "[" + std::to_string(i) + "]" + member;
}

const std::vector<Fault>& Faults() {
  // Built on the first call and kept, so the reference returned stays valid for the whole run.
  static const std::vector<Fault> faults = {
      {"layer group beyond F",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         if (g.EntLineN == 0) return {};
         const int i = Pick(rng, g.EntLineN);
         // Gives 16 to 20, the first values above the sixteen groups 0 to 15.
         g.EntLine[i].att.LGrp = 16 + Pick(rng, 5);
         return At("EntLine", i, ".att.LGrp");
       }},
      {"negative layer",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         if (g.EntCircN == 0) return {};
         const int i = Pick(rng, g.EntCircN);
         g.EntCirc[i].att.Lay = -1 - Pick(rng, 3);
         return At("EntCirc", i, ".att.Lay");
       }},
      {"records injected through a text",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         if (g.EntTextN == 0) return {};
         const int i = Pick(rng, g.EntTextN);
         // The line breaks would end the text record and let the rest be read as a colour record
         // and a line. The test expects a refusal and not a cleaned text.
         g.EntText[i].st += u"hello\r\nlc5\r\n0 0 100 100";
         return At("EntText", i, ".st");
       }},
      {"records injected through the file name",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937&) -> std::string {
         g.ZumenFile = u"x.drw\r\nhk 45\r\nbz";
         return "ZumenFile";
       }},
      {"file= in a layer name's first word",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         // The table has 16 groups of 16 layers, 256 names in all.
         const int i = Pick(rng, 256);
         // Two ways to the same refusal: "file=" inside the first word, and a quote in the first
         // word with "file=" after the blank.
         g.LayName[i] = Pick(rng, 2) == 0 ? u"afile=b" : u"a\"b file=c";
         return At("LayName", i, "");
       }},
      {"current layer group beyond F",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         g.CurLGrp = 16 + Pick(rng, 10);
         return "CurLGrp";
       }},
      {"text base code beyond 8",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         if (g.EntTextN == 0) return {};
         const int i = Pick(rng, g.EntTextN);
         g.EntText[i].cc = 9 + Pick(rng, 3);
         return At("EntText", i, ".cc");
       }},
      {"an attribute bit beyond z5",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         if (g.EntArcN == 0) return {};
         const int i = Pick(rng, g.EntArcN);
         // The marks z1 to z5 use the bits 1, 2, 4, 8 and 16, so 32 is the first that no record
         // can set.
         g.EntArc[i].att.Attr |= 32;
         return At("EntArc", i, ".att.Attr");
       }},
      {"an entity EntNo does not name",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937&) -> std::string {
         if (g.EntN == 0) return {};
         // Takes the last entry off the order list but leaves the entity and the count of its kind
         // alone, so the entity is there and nothing names it.
         const jw::TJwwEntNo last = g.EntNo[--g.EntN];
         // Indexed by yn, which counts the kinds from 1; the empty name fills place 0. The order
         // must stay that of the yn values, or the test expects the wrong array.
         static const char* const kNames[] = {"",        "EntLine", "EntCirc", "EntArc",  "EntText", "EntPnt",
                                              "EntMark", "EntDim",  "EntBlk",  "EntSld2", "EntSld3", "EntSld4",
                                              "EntSldC", "EntSldE", "EntSldO", "EntSldG"};
         return At(kNames[last.yn], last.no, "");
       }},
      {"a number that is not finite",
       [](TJGdata& g, jw::TJwwWorkState&, std::mt19937& rng) -> std::string {
         // Infinity and NaN are both tried, since a check that only compares with a bound would
         // let NaN through.
         g.AreaY2 =
             Pick(rng, 2) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
         return "AreaY2";
       }},
      {"a flag only a command clears",
       [](TJGdata&, jw::TJwwWorkState& w, std::mt19937&) -> std::string {
         w.FlgPCol = false;
         return "working.w_FlgPCol";
       }},
      {"a curve and a dimension open at once",
       [](TJGdata&, jw::TJwwWorkState& w, std::mt19937&) -> std::string {
         // Each flag alone can be left by a file, but not both together. The refusal names the
         // dimension flag, not the curve flag.
         w.CrvFl = w.DimFl = true;
         return "working.w_DimFl";
       }},
  };
  return faults;
}

TEST(HostFileProperty, ARandomStateWithOneFaultIsRefusedForIt) {
  int refused = 0;
  for (const uint32_t seed : Seeds(250)) {
    // A generator apart from the one in RandomFile, though with the same seed. The file of a seed
    // is thus the same one as in the round-trip tests.
    std::mt19937 rng(seed);
    const std::string file = RandomFile(seed).File();
    TJGdata state;
    Load(state, file);
    // Fits the UTF-8 asked for below. Otherwise the state could be refused for MojiCode and the
    // fault put in would never be reached.
    state.MojiCode = true;
    jw::TJwwWorkState working = state.WorkState();
    const Fault& fault = Faults()[static_cast<std::size_t>(Pick(rng, static_cast<int>(Faults().size())))];
    const std::string field = fault.put(state, working, rng);
    // Nothing was changed, so the state is still one a file can hold and a refusal would be wrong.
    // The seed is passed over and not counted.
    if (field.empty()) continue;
    const jw::HostFileResult r = jw::HostFileBytes(state, {TextEncoding::Utf8, &working});
    EXPECT_EQ(r.status, HostFileStatus::Refused) << "seed " << seed << ": " << fault.name;
    EXPECT_EQ(r.field, field) << "seed " << seed << ": " << fault.name << ": " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << "seed " << seed;
    // A refusal must not hand out part of a file that a caller might write anyway.
    EXPECT_TRUE(r.bytes.empty()) << "seed " << seed;
    ++refused;
  }
  // Most random states take some fault; a replayed seed may take none.
  if (Seeds(2).size() > 1) {
    EXPECT_GT(refused, 100);
  }
}

// ---- hand-picked states ----

struct Refused {
  const char* name;
  // Gets a fresh state and its working state. Rows about working flags change only the second,
  // which has an effect only when withWorking is set.
  std::function<void(TJGdata&, jw::TJwwWorkState&)> make;
  // The field must match in full, the reason only has to contain the text given, so its other
  // wording can change freely.
  std::string field, reason;  // the reason holds this
  bool withWorking = false;
  // UTF-16 LE suits the default state, where MojiCode is false, and does not depend on the code
  // page of the machine. A row is then refused for its own fault and not for its encoding.
  std::optional<TextEncoding> encoding = TextEncoding::Utf16LE;
};

void Line(TJGdata& g, double x1, double y1, double x2, double y2) { g.A_Line(x1, y1, x2, y2); }

TEST(HostFile, RefusesWhatNoFileHoldsNamingTheFieldAndWhy) {
  // Most rows build a state that would be written and then spoil one field directly, past the A_
  // calls. Rows with a true at the end also hand over the working state, which binds the writer to
  // more rules: a current group of 3 is refused only there, because the untouched flag says that
  // no group record was read.
  const std::vector<Refused> cases = {
      {"records injected through a text",
       [](TJGdata& g, auto&) { g.A_Text(0, 0, 0, 1, 0, u"hello\r\nlc5\r\n0 0 100 100"); }, "EntText[0].st",
       "a line break (U+000D)"},
      {"records injected through the file name", [](TJGdata& g, auto&) { g.ZumenFile = u"x.drw\r\nhk 45\r\nbz"; },
       "ZumenFile", "a line break"},
      {"a tab in a layer name", [](TJGdata& g, auto&) { g.LayName[1] = u"a\tb"; }, "LayName[1]",
       "a control character (U+0009)"},
      {"file= in a layer name's first word", [](TJGdata& g, auto&) { g.LayName[17] = u"xfile=y"; }, "LayName[17]",
       "'file='"},
      {"file= in a group name", [](TJGdata& g, auto&) { g.LGrpName[3] = u"file=b"; }, "LGrpName[3]", "'file='"},
      {"a quote before file= in a name", [](TJGdata& g, auto&) { g.LGrpName[3] = u"a\"b file=c"; }, "LGrpName[3]",
       "a quote or '=' in its first word"},
      {"file= in a font", [](TJGdata& g, auto&) { g.CurFont = u"a file=b"; }, "CurFont", "'file='"},
      {"layer group 17", [](TJGdata& g, auto&) { g.A_LGrp(0), Line(g, 0, 0, 1, 1), g.EntLine[0].att.LGrp = 17; },
       "EntLine[0].att.LGrp", "17 is no layer group"},
      {"layer -1", [](TJGdata& g, auto&) { Line(g, 0, 0, 1, 1), g.EntLine[0].att.Lay = -1; }, "EntLine[0].att.Lay",
       "-1 is no layer"},
      {"current layer group 20", [](TJGdata& g, auto&) { g.CurLGrp = 20; }, "CurLGrp", "0 to 15"},
      {"current layer 16", [](TJGdata& g, auto&) { g.CurLay = 16; }, "CurLay", "0 to 15"},
      {"a character the code page cannot hold", [](TJGdata& g, auto&) { g.A_Text(0, 0, 0, 1, 0, u"D\u0101"); },
       "EntText[0].st", "U+0101 cannot be written in the ANSI code page", false, TextEncoding::Ansi},
      {"an unpaired surrogate", [](TJGdata& g, auto&) { g.A_Text(0, 0, 0, 1, 0, std::u16string(1, u'\xD800')); },
       "EntText[0].st", "U+D800 cannot be written in UTF-16 LE"},
      {"UTF-8 while MojiCode is false", [](TJGdata&, auto&) {}, "MojiCode", "only a UTF-8 file reads as MojiCode true",
       false, TextEncoding::Utf8},
      {"the code page while MojiCode is true", [](TJGdata& g, auto&) { g.MojiCode = true; }, "MojiCode",
       "only a UTF-8 file reads as MojiCode true", false, TextEncoding::Ansi},
      {"an entity EntNo does not name", [](TJGdata& g, auto&) { Line(g, 0, 0, 1, 1), Line(g, 1, 1, 2, 2), g.EntN = 1; },
       "EntLine[1]", "no EntNo entry names it"},
      {"EntNo out of the reading order",
       [](TJGdata& g, auto&) { Line(g, 0, 0, 1, 1), Line(g, 1, 1, 2, 2), g.EntNo[0].no = 1, g.EntNo[1].no = 0; },
       "EntNo[0].no", "the next is EntLine[0]"},
      {"EntNo names no kind", [](TJGdata& g, auto&) { Line(g, 0, 0, 1, 1), g.EntNo[0].yn = 16; }, "EntNo[0].yn",
       "16 is no entity kind"},
      {"a count beyond its array", [](TJGdata& g, auto&) { g.EntCircN = 5; }, "EntCircN", "EntCirc holds 0 entries"},
      {"a table of another length", [](TJGdata& g, auto&) { static_cast<void>(g.IPoints.SetLength(50)); }, "IPoints",
       "a table of 100"},
      {"text base code 9", [](TJGdata& g, auto&) { g.A_Text(0, 0, 0, 1, 0, u"t"), g.EntText[0].cc = 9; },
       "EntText[0].cc", "0 to 8"},
      {"text kind 10", [](TJGdata& g, auto&) { g.A_Text(0, 0, 0, 1, 0, u"t"), g.EntText[0].no = 10; }, "EntText[0].no",
       "10 is no text kind"},
      {"attribute bit 32", [](TJGdata& g, auto&) { g.A_Circle(0, 0, 1), g.EntCirc[0].att.Attr = 32; },
       "EntCirc[0].att.Attr", "beyond the five attribute bits"},
      {"a width while WidF is false", [](TJGdata& g, auto&) { g.A_Wid(3), Line(g, 0, 0, 1, 1); }, "EntLine[0].att.Wid",
       "WidF is false"},
      {"a current width while WidF is false", [](TJGdata& g, auto&) { g.CurWid = 3; }, "CurWid", "WidF is false"},
      {"a font while CurFont is empty", [](TJGdata& g, auto&) { g.A_Font(u"Mincho"), g.A_Text(0, 0, 0, 1, 0, u"t"); },
       "EntText[0].fo", "CurFont is empty"},
      {"current sizes with a style of the table", [](TJGdata& g, auto&) { g.CurMjsW = 5; }, "CurMjsW",
       "only the free style 0"},
      {"a curve taken up again",
       [](TJGdata& g, auto&) {
         // The circle between the two lines ends curve 1, so the second line would have to open a
         // curve with a new number and cannot carry 1 again.
         Line(g, 0, 0, 1, 1), g.A_Circle(0, 0, 1), Line(g, 1, 1, 2, 2), g.EntLine[0].CrvNo = g.EntLine[1].CrvNo = 1;
       },
       "EntLine[1].CrvNo", "curve 1 is closed by then"},
      {"a curve whose lines differ in colour",
       [](TJGdata& g, auto&) {
         // A_Col between the two lines gives the second another colour, though both claim curve 1.
         Line(g, 0, 0, 1, 1), g.A_Col(2, 0), Line(g, 1, 1, 2, 2), g.EntLine[0].CrvNo = g.EntLine[1].CrvNo = 1;
       },
       "EntLine[1].CrvNo", "the same layer group, layer, colour"},
      {"three corners in one point",
       [](TJGdata& g, auto&) {
         // All three corners end up at 0, 0. Two that meet are still written, as a row of the next
         // test shows.
         g.A_Solid3(0, 0, 1, 1, 2, 2), g.EntSld3[0].x2 = g.EntSld3[0].x3 = 0, g.EntSld3[0].y2 = g.EntSld3[0].y3 = 0;
       },
       "EntSld3[0]", "within the reader's tolerance (1e-12)"},
      {"four corners of which two meet",
       [](TJGdata& g, auto&) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1), g.EntSld4[0].x2 = 1e-13, g.EntSld4[0].y2 = 0; },
       "EntSld4[0]", "fewer corners"},
      {"the line of a dimension in a curve",
       [](TJGdata& g, auto&) { g.A_Dim(0, 0, 1, 0, 0, 1, 1, 1, u"1"), g.EntDim[0].lin.CrvNo = 2; },
       "EntDim[0].lin.CrvNo", "belongs to no curve"},
      {"a dimension's text of another kind",
       [](TJGdata& g, auto&) { g.A_Dim(0, 0, 1, 0, 0, 1, 1, 1, u"1"), g.EntDim[0].txt.no = 0; }, "EntDim[0].txt.no",
       "'cs' record"},
      {"a dimension's text on another layer",
       [](TJGdata& g, auto&) { g.A_Dim(0, 0, 1, 0, 0, 1, 1, 1, u"1"), g.EntDim[0].txt.att.Lay = 2; },
       "EntDim[0].txt.att.Lay", "the dimension's attributes but its colour"},
      {"indicated point 0", [](TJGdata& g, auto&) { g.IPoints[0].flg = true, g.IPointN = 1; }, "IPoints[0]", "1 to 99"},
      {"an indicated point's state 5",
       [](TJGdata& g, auto&) {
         // The four values are flg, x, y and sta, so only the state 5 is wrong; IPointN agrees
         // with the one point sent.
         g.IPoints[3] = {true, 1, 2, 5}, g.IPointN = 1;
       },
       "IPoints[3].sta", "5 is no point state"},
      {"a point not sent that holds values", [](TJGdata& g, auto&) { g.IPoints[3].x = 1; }, "IPoints[3]",
       "flg is false"},
      {"fewer points counted than sent", [](TJGdata& g, auto&) { g.IPoints[3].flg = true; }, "IPointN",
       "each counts at least once"},
      {"not a finite number",
       [](TJGdata& g, auto&) { Line(g, 0, 0, 1, 1), g.EntLine[0].x1 = std::numeric_limits<double>::infinity(); },
       "EntLine[0].x1", "no finite number"},
      {"answer lines", [](TJGdata& g, auto&) { g.SendMem(u"lc1"); }, "t_MemN", "answer"},
      {"what the A_ setters leave", [](TJGdata& g, auto&) { g.A_Col(3, 0); }, "aCol", "A_ setters"},
      {"a flag only a command clears", [](TJGdata&, jw::TJwwWorkState& w) { w.FlgMbs = false; }, "working.w_FlgMbs",
       "only a command changes it", true},
      {"a curve and a dimension open at once", [](TJGdata&, jw::TJwwWorkState& w) { w.CrvFl = w.DimFl = true; },
       "working.w_DimFl", "never open at once", true},
      {"no layer-group record read, but one needed", [](TJGdata& g, auto&) { g.A_LGrp(2), Line(g, 0, 0, 1, 1); },
       "EntLine[0].att.LGrp", "working.w_FlgLGrp is true", true},
      {"no layer-group record read, but a current one", [](TJGdata& g, auto&) { g.CurLGrp = 3; }, "CurLGrp",
       "working.w_FlgLGrp is true", true},
      {"WidF without a width record", [](TJGdata& g, auto&) { g.WidF = true; }, "WidF", "working.w_FlgWid is true",
       true},
      {"the working curve number going back",
       [](TJGdata& g, jw::TJwwWorkState& w) { Line(g, 0, 0, 1, 1), g.EntLine[0].CrvNo = 2, w.CrvNo = 1; },
       "working.w_CrvNo", "only grow", true},
      {"a curve left open that an entity closed",
       [](TJGdata& g, jw::TJwwWorkState& w) {
         // The circle has closed curve 1 by the time the file ends, so a working state that still
         // calls it open contradicts the entities.
         Line(g, 0, 0, 1, 1), g.A_Circle(0, 0, 1), g.EntLine[0].CrvNo = 1, w.CrvNo = 1, w.CrvFl = true;
       },
       "working.w_CrvFl", "closed by then", true},
  };
  for (const Refused& c : cases) {
    TJGdata g;
    // Taken from the fresh object before make runs, so a row that changes only g gets the working
    // state of an object that has read nothing.
    jw::TJwwWorkState w = g.WorkState();
    c.make(g, w);
    // What the A_ setters leave for their caller is refused on its own.
    if (c.field != "aCol") g.aCol = g.aSCol = 0;
    jw::HostFileOptions o;
    o.encoding = c.encoding;
    if (c.withWorking) o.working = &w;
    const jw::HostFileResult r = jw::HostFileBytes(g, o);
    EXPECT_EQ(r.status, HostFileStatus::Refused) << c.name;
    // A state may break more than one rule, so this also fixes which field is named first.
    EXPECT_EQ(r.field, c.field) << c.name << ": " << r.reason;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    EXPECT_TRUE(r.bytes.empty()) << c.name;
  }
}

struct Written {
  const char* name;
  std::function<void(TJGdata&, jw::TJwwWorkState&)> make;
  // Left empty where only the round trip matters, or where the text of the file is not what the
  // row is about.
  std::vector<std::string> lines;  // when given, the file's lines exactly
  bool withWorking = false;
};

TEST(HostFile, WritesWhatTheFileCanSayInTheOrderThatSaysIt) {
  // The first group or layer record sets the current one, so the writer puts ly0 before the ly3
  // that the line needs; without it the file would read back with layer 3 as current. In the same
  // way lg0 and ly0 stand before the name of entry 2 * 16 + 5, which is group 2, layer 5.
  const std::vector<Written> cases = {
      {"the first entity does not become the current layer",
       [](TJGdata& g, auto&) { g.A_Lay(3), Line(g, 0, 0, 100, 100); },
       {"ly0", "ly3", "0 0 100 100"}},
      {"a layer name alone keeps the current group and layer",
       [](TJGdata& g, auto&) { g.LayName[2 * 16 + 5] = u"walls"; },
       {"lg0", "ly0", "lg2", "ly5", "lyn\"walls"}},
      {"a name that holds file= after a blank",
       [](TJGdata& g, auto&) { g.LGrpName[0] = u"a file=b  c"; },
       {"lgna \"file=b  c"}},
      {"a flag says a record was read, at the default value",
       [](TJGdata&, jw::TJwwWorkState& w) { w.FlgCol = false; },
       {"lc1"},
       true},
      {"the style table holds a text's own sizes while it is read",
       [](TJGdata& g, auto&) {
         // The table entry says 9 and colour 5, but the text that uses it has a width of 1 and
         // colour 7. A text record has no place for these, so the file changes the table to 1 and
         // 7, writes the text, and puts 9 and 5 back for the final state.
         g.Mojisyu[3] = {9, 9, 0, 5};
         g.A_Mjs(3, 0, 0, 0, 0, 0), g.A_Text(0, 0, 0, 1, 0, u"short free");
         // Set on the entity after A_Text, so that it differs from the table entry it refers to.
         g.EntText[0].mw = 1, g.EntText[0].att.Col = 7;
       },
       {"hcw 3 3 9 3 3 3 3 3 3 3", "hch 3 3 9 3 3 3 3 3 3 3", "hcc 2 2 5 2 2 2 2 2 2 2", "cn1",
        "hcw 3 3 1 3 3 3 3 3 3 3", "hcc 2 2 7 2 2 2 2 2 2 2", "cn3", "ch 0 0 1 0 \"short free",
        "hcw 3 3 9 3 3 3 3 3 3 3", "hcc 2 2 5 2 2 2 2 2 2 2"}},
      {"a free style and a style beyond the table",
       [](TJGdata& g, auto&) {
         // Style 0 carries its sizes with it, while 11 has no entry in the table. Both have to
         // come back although neither is a plain choice from the table.
         g.A_Mjs(0, 2.5, 3, 0.5, 4, 0), g.A_Text(1, 0, 0, 1, 0, u"a"), g.A_Mjs(11, 0, 0, 0, 0, 0),
             g.A_Text(2, 0, 0, 1, 0, u"b");
       },
       {}},
      {"curves numbered as they open, empty ones too",
       [](TJGdata& g, auto&) {
         Line(g, 0, 0, 1, 0), Line(g, 1, 0, 1, 1), Line(g, 2, 2, 3, 3);
         // The numbers go from 1 to 3. The reader numbers curves as pl opens them, so the file
         // needs an empty pl for curve 2 before the one that holds the last line.
         g.EntLine[0].CrvNo = g.EntLine[1].CrvNo = 1, g.EntLine[2].CrvNo = 3;
       },
       {"pl", "0 0 1 0", "1 0 1 1", "pl", "pl", "2 2 3 3"}},
      {"three corners of which neighbours meet",
       [](TJGdata& g, auto&) { g.A_Solid3(0, 0, 1, 1, 2, 0), g.EntSld3[0].x2 = 0, g.EntSld3[0].y2 = 0; },
       {"sl 0 0 0 0 2 0 0 0"}},
      {"a solid's colour value and its colour",
       [](TJGdata& g, auto&) { g.A_SCol(255), g.A_Col(5, 0), g.A_Solid2(0, 0, 1, 1); },
       {"lc1", "lc10 255", "lc5", "sl 0 0 1 1"}},
      {"numbers at the edges",
       [](TJGdata& g, auto&) {
         // Negative zero must keep its sign and the smallest double must not become 0. The
         // integers that follow reach both ends of their 32 bits.
         g.Jikukaku = -0.0, Line(g, 1e300, 5e-324, -1e-7, 0.1),
         g.EntLine[0].att.Col = std::numeric_limits<int32_t>::min();
         g.EntLine[0].att.IPNo = std::numeric_limits<int32_t>::max(), g.LayStat[0] = -1, g.RGB[356] = 7;
       },
       {}},
      {"a point sent twice",
       [](TJGdata& g, auto&) {
         // IPointN counts what was sent and not which points are set. One point with a count of 2
         // therefore means the same record twice; state 2 is the suffix ln.
         g.IPoints[7] = {true, 1, 2, 2}, g.IPointN = 2;
       },
       {"hp7ln 1 2", "hp7ln 1 2"}},
      {"a dimension, then the line of another left pending",
       [](TJGdata& g, jw::TJwwWorkState& w) {
         // EntSunLine with DimFl true is a dimension whose line was read and whose text has not
         // come yet, so the file has to stop between the two.
         g.A_Dim(0, 0, 10, 0, 5, 1, 6, 1, u"10"), g.A_Circle(0, 0, 1), g.EntSunLine.x2 = 3, w.DimFl = true;
       },
       {},
       true},
      {"the marks and brackets the last records leave",
       [](TJGdata& g, jw::TJwwWorkState& w) {
         // Attr 5 is 1 + 4, the bits of z1 and z3, and IPNo 3 gives hhp3. They come after the
         // line, which must not take them on, and no # follows because the curve stays open.
         Line(g, 0, 0, 1, 1), g.EntLine[0].CrvNo = 1, w.CrvNo = 1, w.CrvFl = true, w.Attr = 5, w.IPNo = 3;
       },
       {"pl", "0 0 1 1", "z1", "z3", "hhp3"},
       true},
      {"empty texts, quotes and blanks",
       [](TJGdata& g, auto&) {
         g.A_Text(0, 0, 0, 1, 0, u""), g.A_Text(0, 0, 0, 1, 0, u" \"a = b\" "), g.ZumenFile = u"C:\\a b\\c.drw";
         g.A_Ten(1, 2);
       },
       {}},
  };
  const Dumps dump;
  for (const Written& c : cases) {
    TJGdata g;
    jw::TJwwWorkState w = g.WorkState();
    c.make(g, w);
    // The rows build their entities with A_ calls, and the colours these leave behind would be
    // refused by themselves.
    g.aCol = g.aSCol = 0;
    jw::HostFileOptions o;
    if (c.withWorking) o.working = &w;
    const jw::HostFileResult r = jw::HostFileBytes(g, o);
    // Ends the whole test at the first row refused, as there are no bytes to go on with; the rows
    // after it are then not tried.
    ASSERT_EQ(r.status, HostFileStatus::Written) << c.name << ": " << r.field << ": " << r.reason;
    if (!c.lines.empty()) {
      EXPECT_EQ(jwtest::CrLfLines(r.bytes), c.lines) << c.name;
    }
    TJGdata back;
    Load(back, r.bytes);
    // Compared without the working part, since rows without withWorking promise nothing about it.
    EXPECT_EQ(dump.WithoutWorking(back), dump.WithoutWorking(g)) << c.name;
    if (c.withWorking) {
      // The working state that was asked for must be the one the reader ends with after the last
      // record.
      EXPECT_TRUE(jw::members::Same(back.WorkState(), w)) << c.name;
    }
  }
}

TEST(HostFile, ChoosesTheEncodingByMojiCodeAndWhatTheCodePageHolds) {
  TJGdata g;
  // A fresh object has MojiCode false and no text, so the code page is enough.
  EXPECT_EQ(jw::HostFileBytes(g).encoding, TextEncoding::Ansi);
  // Neither code page 932 nor the western ones hold it.
  g.A_Text(0, 0, 0, 1, 0, u"D\u0101");
  const jw::HostFileResult wide = jw::HostFileBytes(g);
  ASSERT_TRUE(wide.Ok()) << wide.reason;
  EXPECT_EQ(wide.encoding, TextEncoding::Utf16LE);
  // The bytes must begin with the mark FF FE, or the reader would not take them as UTF-16 LE.
  EXPECT_EQ(wide.bytes.substr(0, 2), "\xFF\xFE");
  g.MojiCode = true;
  // The same text as before, but MojiCode now decides: it reads back as true only from UTF-8.
  EXPECT_EQ(jw::HostFileBytes(g).encoding, TextEncoding::Utf8);
}

TEST(HostFile, WritesTheFileWholeOrSaysWhyNot) {
  const jwtest::ScratchDir dir;
  TJGdata g;
  g.A_Circle(1, 2, 3);
  const jw::HostFileResult r = jw::WriteHostFile(jwtest::U16(dir / "JWC_TEMP.TXT"), g);
  ASSERT_TRUE(r.Ok()) << r.reason;
  // The content went to the file, so the result carries no second copy of it.
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_EQ(jwtest::CrLfLines(jwtest::ReadBytes(dir / "JWC_TEMP.TXT")), (std::vector<std::string>{"ci 1 2 3"}));
  // The folder "no" does not exist, so the state is fine and only the writing fails. That is
  // NotWritten and not Refused, and a caller can tell the two apart.
  EXPECT_EQ(jw::WriteHostFile(jwtest::U16(dir / "no" / "JWC_TEMP.TXT"), g).status, HostFileStatus::NotWritten);
  g.CurLGrp = 99;
  EXPECT_EQ(jw::WriteHostFile(jwtest::U16(dir / "refused.txt"), g).status, HostFileStatus::Refused);
  // A refused state must not leave an empty or partial file at the path.
  EXPECT_FALSE(std::filesystem::exists(dir / "refused.txt"));
}

}  // namespace
