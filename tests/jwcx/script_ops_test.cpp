// Every operation and field a `jwcx run` script can name, run once from a
// script line and once as the direct call on an object in the same state:
// both must leave the same object, answer and files. The arguments of each
// row are chosen so that swapping any two of them changes the outcome, which
// the test checks as well; so a script table that passes an argument to the
// wrong parameter cannot pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jw/JwwGaibu.h"
#include "json.h"
#include "jwcx.h"
#include "script.h"
#include "support/TestSupport.h"
#include "jw/MyFunc.h"

namespace {

namespace fs = std::filesystem;
using jw::TJGdata;
using jwtest::U8;

// One call: the operation (or "set FIELD"), its argument kinds, the script's
// fields for the arguments, and the same call made directly. A field {FILE}
// stands for a file in the test's folder, passed to `direct` as `file`.
struct Row {
  // Must match the name in jwcx::ScriptSignatures() exactly, including the "set " prefix for a
  // field. The text also starts the script line, so the same string serves the lookup and the
  // parser.
  std::string op;
  // One letter per argument: i for an integer, r for a real, b for true or false, t for text.
  // Together with op it identifies one overload, which is how the three forms of S_Attr (i, bbbbb,
  // iiiii) stay apart.
  std::string kinds;
  // Written exactly as they appear in the script. A text argument carries its opening double quote
  // and has to come last, because it takes everything up to the end of the line.
  std::vector<std::string> args;
  // Returns what the script call should report as its success. Calls without a result return true
  // here, while OpenTempFile and SaveTempFile pass on their own answer, and State compares that as
  // well.
  std::function<bool(TJGdata& g, const std::u16string& file)> direct;
};

// Both objects start from a loaded host file with entities of every kind
// re-emission sends, widths announced, a command and a polyline segment
// waiting, and one attribute command written since S_Init.
void Prepare(TJGdata& g) {
  // Static, so the fixture is read once although Prepare runs for a fresh object on each side of
  // each comparison.
  static const std::string host = jwtest::FixtureBytes("store/roundtrip.txt");
  EXPECT_EQ(g.LoadTempBytes(host), jw::ReadStatus::Ok);
  // True here so that the row setting WidF to false has something to change.
  g.WidF = true;
  g.S_Init();
  // This is the attribute command written since S_Init. Its value differs from the 7 in the S_LGrp
  // row and in the CurLGrp row; a row repeating the prepared value could leave the object as it
  // was.
  g.S_LGrp(1);
  g.S_Line(0, 0, 1, 1);
  // Leaves a segment in t_PLine, so that the polyline operations without arguments, S_PLineReset
  // for one, have data to act on. State prints these segments separately.
  g.S_PLineSet(1, 2, 3, 4);
}

const std::string kFixture = "reader/header.txt";

// clang-format off
std::vector<Row> Rows() {
  // A path is one text field: the rest of the line after a double quote.
  const auto text = [](const fs::path& p) { return std::string("\"").append(p.string()); };
  const std::string fixture = text(jwtest::FixturePath(kFixture));
  // The same path in two forms: quoted narrow text for the script line, UTF-16 for the direct
  // call. The lambdas that use it capture by copy, because they outlive this function inside the
  // returned rows; a reference would dangle.
  const std::u16string fixture16 = jwtest::FixturePath(kFixture).u16string();
  // A second OpenTempFile row with a path meant not to exist, so that the result of an
  // unsuccessful open is compared too, not just that of a successful one.
  const std::string missing = text(jwtest::FixturePath("reader/no_such_file.txt"));
  const std::u16string missing16 = jwtest::FixturePath("reader/no_such_file.txt").u16string();
  using G = TJGdata;
  using F = const std::u16string&;
  // A new row needs arguments that differ from each other and from the prepared state. The
  // fractions used here (0.25, 0.5, 0.75 and the like) are exact in binary, so the number parsed
  // from script text and the C++ literal are the same double. An operation may have several rows;
  // what they tell apart is added up per operation and kinds.
  return {
    {"DataInit", "", {}, [](G& g, F) { g.DataInit(); return true; }},
    {"StopJwwGaibu", "", {}, [](G& g, F) { g.StopJwwGaibu(); return true; }},
    {"OpenTempFile", "t", {fixture}, [=](G& g, F) { return g.OpenTempFile(fixture16); }},
    {"OpenTempFile", "t", {missing}, [=](G& g, F) { return g.OpenTempFile(missing16); }},
    {"SaveTempFile", "t", {"\"{FILE}"}, [](G& g, F file) { return g.SaveTempFile(file); }},
    {"S_Init", "", {}, [](G& g, F) { g.S_Init(); return true; }},
    {"SendMem", "t", {"\"two words"}, [](G& g, F) { g.SendMem(u"two words"); return true; }},
    {"S_Comment", "t", {"\"a note"}, [](G& g, F) { g.S_Comment(u"a note"); return true; }},

    {"S_Area", "", {}, [](G& g, F) { g.S_Area(); return true; }},
    {"S_LGrp", "i", {"7"}, [](G& g, F) { g.S_LGrp(7); return true; }},
    {"S_Lay", "i", {"9"}, [](G& g, F) { g.S_Lay(9); return true; }},
    {"S_Col", "ii", {"12", "1"}, [](G& g, F) { g.S_Col(12, 1); return true; }},
    {"S_Ltp", "ii", {"12", "1"}, [](G& g, F) { g.S_Ltp(12, 1); return true; }},
    {"S_Wid", "i", {"6"}, [](G& g, F) { g.S_Wid(6); return true; }},
    {"S_Mjs", "irrrii", {"0", "2.5", "3.5", "0.25", "3", "1"},
     [](G& g, F) { g.S_Mjs(0, 2.5, 3.5, 0.25, 3, 1); return true; }},
    {"S_Mbs", "i", {"4"}, [](G& g, F) { g.S_Mbs(4); return true; }},
    {"S_Font", "t", {"\"Serif Font"}, [](G& g, F) { g.S_Font(u"Serif Font"); return true; }},
    {"S_PCol", "ii", {"12", "1"}, [](G& g, F) { g.S_PCol(12, 1); return true; }},
    {"S_SCol", "i", {"65793"}, [](G& g, F) { g.S_SCol(65793); return true; }},
    {"S_SColRGB", "iii", {"255", "128", "7"}, [](G& g, F) { g.S_SColRGB(255, 128, 7); return true; }},
    {"S_Attr", "i", {"21"}, [](G& g, F) { g.S_Attr(21); return true; }},
    // Five flags, five values that are zero or not: each pair of positions
    // differs in one of the rows.
    {"S_Attr", "bbbbb", {"false", "true", "false", "true", "false"},
     [](G& g, F) { g.S_Attr(false, true, false, true, false); return true; }},
    {"S_Attr", "bbbbb", {"false", "false", "true", "true", "false"},
     [](G& g, F) { g.S_Attr(false, false, true, true, false); return true; }},
    {"S_Attr", "bbbbb", {"false", "false", "false", "false", "true"},
     [](G& g, F) { g.S_Attr(false, false, false, false, true); return true; }},
    {"S_Attr", "iiiii", {"0", "1", "0", "1", "0"}, [](G& g, F) { g.S_Attr(0, 1, 0, 1, 0); return true; }},
    {"S_Attr", "iiiii", {"0", "0", "1", "1", "0"}, [](G& g, F) { g.S_Attr(0, 0, 1, 1, 0); return true; }},
    {"S_Attr", "iiiii", {"0", "0", "0", "0", "1"}, [](G& g, F) { g.S_Attr(0, 0, 0, 0, 1); return true; }},

    {"S_Line", "rrrr", {"1.5", "2.5", "30", "40"}, [](G& g, F) { g.S_Line(1.5, 2.5, 30, 40); return true; }},
    {"S_PLineStart", "", {}, [](G& g, F) { g.S_PLineStart(); return true; }},
    {"S_PLineEnd", "", {}, [](G& g, F) { g.S_PLineEnd(); return true; }},
    {"S_PLine", "", {}, [](G& g, F) { g.S_PLine(); return true; }},
    {"S_PLineReset", "", {}, [](G& g, F) { g.S_PLineReset(); return true; }},
    {"S_PLineSet", "rrrr", {"1.5", "2.5", "30", "40"}, [](G& g, F) { g.S_PLineSet(1.5, 2.5, 30, 40); return true; }},
    {"S_Ten", "rr", {"1.5", "2.5"}, [](G& g, F) { g.S_Ten(1.5, 2.5); return true; }},
    {"S_Mark", "rrrri", {"1.5", "2.5", "3", "30", "7"}, [](G& g, F) { g.S_Mark(1.5, 2.5, 3, 30, 7); return true; }},
    {"S_Circle", "rrr", {"1.5", "2.5", "30"}, [](G& g, F) { g.S_Circle(1.5, 2.5, 30); return true; }},
    {"S_Arc", "rrrrrrr", {"1.5", "2.5", "30", "45", "90", "0.5", "15"},
     [](G& g, F) { g.S_Arc(1.5, 2.5, 30, 45, 90, 0.5, 15); return true; }},
    {"S_Text", "irrrrt", {"3", "1.5", "2.5", "0.75", "0.5", "\"two words"},
     [](G& g, F) { g.S_Text(3, 1.5, 2.5, 0.75, 0.5, u"two words"); return true; }},
    {"S_Dim", "rrrrrrrrt", {"1.5", "2.5", "30", "40", "5", "6", "0.75", "0.5", "\"two words"},
     [](G& g, F) { g.S_Dim(1.5, 2.5, 30, 40, 5, 6, 0.75, 0.5, u"two words"); return true; }},
    {"S_Solid2", "rrrr", {"1.5", "2.5", "30", "40"}, [](G& g, F) { g.S_Solid2(1.5, 2.5, 30, 40); return true; }},
    {"S_Solid3", "rrrrrr", {"1.5", "2.5", "30", "40", "-5", "60"},
     [](G& g, F) { g.S_Solid3(1.5, 2.5, 30, 40, -5, 60); return true; }},
    {"S_Solid4", "rrrrrrrr", {"1.5", "2.5", "30", "4", "35", "40", "-5", "60"},
     [](G& g, F) { g.S_Solid4(1.5, 2.5, 30, 4, 35, 40, -5, 60); return true; }},
    {"S_SolidC", "rrrrrrri", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "100"},
     [](G& g, F) { g.S_SolidC(1.5, 2.5, 30, 0.5, 15, 45, 90, 100); return true; }},
    {"S_SolidD", "rrrrrrri", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "100"},
     [](G& g, F) { g.S_SolidD(1.5, 2.5, 30, 0.5, 15, 45, 90, 100); return true; }},
    {"S_SolidO", "rrrrrrrr", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "7.5"},
     [](G& g, F) { g.S_SolidO(1.5, 2.5, 30, 0.5, 15, 45, 90, 7.5); return true; }},
    {"S_SolidG", "rrrrrrrr", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "7.5"},
     [](G& g, F) { g.S_SolidG(1.5, 2.5, 30, 0.5, 15, 45, 90, 7.5); return true; }},
    {"S_EntAll", "iiiiiiii", {"3", "5", "10", "2", "4", "6", "1", "255"},
     [](G& g, F) { g.S_EntAll(3, 5, 10, 2, 4, 6, 1, 255); return true; }},
    {"S_EntAllp", "iiiiiiii", {"3", "5", "10", "2", "4", "6", "1", "255"},
     [](G& g, F) { g.S_EntAllp(3, 5, 10, 2, 4, 6, 1, 255); return true; }},

    {"A_LGrp", "i", {"7"}, [](G& g, F) { g.A_LGrp(7); return true; }},
    {"A_Lay", "i", {"9"}, [](G& g, F) { g.A_Lay(9); return true; }},
    {"A_Col", "ii", {"12", "1"}, [](G& g, F) { g.A_Col(12, 1); return true; }},
    {"A_Ltp", "ii", {"12", "1"}, [](G& g, F) { g.A_Ltp(12, 1); return true; }},
    {"A_Wid", "i", {"6"}, [](G& g, F) { g.A_Wid(6); return true; }},
    {"A_Mjs", "irrrii", {"0", "2.5", "3.5", "0.25", "3", "1"},
     [](G& g, F) { g.A_Mjs(0, 2.5, 3.5, 0.25, 3, 1); return true; }},
    {"A_Mbs", "i", {"4"}, [](G& g, F) { g.A_Mbs(4); return true; }},
    {"A_Font", "t", {"\"Serif Font"}, [](G& g, F) { g.A_Font(u"Serif Font"); return true; }},
    {"A_PCol", "ii", {"12", "1"}, [](G& g, F) { g.A_PCol(12, 1); return true; }},
    {"A_SCol", "i", {"65793"}, [](G& g, F) { g.A_SCol(65793); return true; }},
    {"A_SColRGB", "iii", {"255", "128", "7"}, [](G& g, F) { g.A_SColRGB(255, 128, 7); return true; }},
    {"A_Attr", "i", {"21"}, [](G& g, F) { g.A_Attr(21); return true; }},
    {"A_Line", "rrrr", {"1.5", "2.5", "30", "40"}, [](G& g, F) { g.A_Line(1.5, 2.5, 30, 40); return true; }},
    {"A_Ten", "rr", {"1.5", "2.5"}, [](G& g, F) { g.A_Ten(1.5, 2.5); return true; }},
    {"A_Mark", "rrrri", {"1.5", "2.5", "3", "30", "7"}, [](G& g, F) { g.A_Mark(1.5, 2.5, 3, 30, 7); return true; }},
    {"A_Circle", "rrr", {"1.5", "2.5", "30"}, [](G& g, F) { g.A_Circle(1.5, 2.5, 30); return true; }},
    {"A_Arc", "rrrrrrr", {"1.5", "2.5", "30", "45", "90", "0.5", "15"},
     [](G& g, F) { g.A_Arc(1.5, 2.5, 30, 45, 90, 0.5, 15); return true; }},
    {"A_Text", "irrrrt", {"3", "1.5", "2.5", "0.75", "0.5", "\"two words"},
     [](G& g, F) { g.A_Text(3, 1.5, 2.5, 0.75, 0.5, u"two words"); return true; }},
    {"A_Dim", "rrrrrrrrt", {"1.5", "2.5", "30", "40", "5", "6", "0.75", "0.5", "\"two words"},
     [](G& g, F) { g.A_Dim(1.5, 2.5, 30, 40, 5, 6, 0.75, 0.5, u"two words"); return true; }},
    {"A_Solid2", "rrrr", {"1.5", "2.5", "30", "40"}, [](G& g, F) { g.A_Solid2(1.5, 2.5, 30, 40); return true; }},
    {"A_Solid3", "rrrrrr", {"1.5", "2.5", "30", "40", "-5", "60"},
     [](G& g, F) { g.A_Solid3(1.5, 2.5, 30, 40, -5, 60); return true; }},
    {"A_Solid4", "rrrrrrrr", {"1.5", "2.5", "30", "4", "35", "40", "-5", "60"},
     [](G& g, F) { g.A_Solid4(1.5, 2.5, 30, 4, 35, 40, -5, 60); return true; }},
    {"A_SolidC", "rrrrrrri", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "100"},
     [](G& g, F) { g.A_SolidC(1.5, 2.5, 30, 0.5, 15, 45, 90, 100); return true; }},
    {"A_SolidD", "rrrrrrri", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "100"},
     [](G& g, F) { g.A_SolidD(1.5, 2.5, 30, 0.5, 15, 45, 90, 100); return true; }},
    {"A_SolidO", "rrrrrrrr", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "7.5"},
     [](G& g, F) { g.A_SolidO(1.5, 2.5, 30, 0.5, 15, 45, 90, 7.5); return true; }},
    {"A_SolidG", "rrrrrrrr", {"1.5", "2.5", "30", "0.5", "15", "45", "90", "7.5"},
     [](G& g, F) { g.A_SolidG(1.5, 2.5, 30, 0.5, 15, 45, 90, 7.5); return true; }},

    {"set MojiCode", "b", {"false"}, [](G& g, F) { g.MojiCode = false; return true; }},
    {"set Jikukaku", "r", {"12.5"}, [](G& g, F) { g.Jikukaku = 12.5; return true; }},
    {"set ZumenFile", "t", {"\"C:\\図面\\plan 2.drw"}, [](G& g, F) { g.ZumenFile = u"C:\\図面\\plan 2.drw"; return true; }},
    {"set ZumenXsize", "r", {"594"}, [](G& g, F) { g.ZumenXsize = 594; return true; }},
    {"set ZumenYsize", "r", {"841"}, [](G& g, F) { g.ZumenYsize = 841; return true; }},
    {"set Zusun", "b", {"true"}, [](G& g, F) { g.Zusun = true; return true; }},
    {"set AreaX1", "r", {"-1.5"}, [](G& g, F) { g.AreaX1 = -1.5; return true; }},
    {"set AreaY1", "r", {"-2.5"}, [](G& g, F) { g.AreaY1 = -2.5; return true; }},
    {"set AreaX2", "r", {"3.5"}, [](G& g, F) { g.AreaX2 = 3.5; return true; }},
    {"set AreaY2", "r", {"4.5"}, [](G& g, F) { g.AreaY2 = 4.5; return true; }},
    {"set CurLGrp", "i", {"7"}, [](G& g, F) { g.CurLGrp = 7; return true; }},
    {"set CurLay", "i", {"9"}, [](G& g, F) { g.CurLay = 9; return true; }},
    {"set CurCol", "i", {"6"}, [](G& g, F) { g.CurCol = 6; return true; }},
    {"set CurLtp", "i", {"4"}, [](G& g, F) { g.CurLtp = 4; return true; }},
    {"set CurWid", "i", {"8"}, [](G& g, F) { g.CurWid = 8; return true; }},
    {"set CurMjs", "i", {"5"}, [](G& g, F) { g.CurMjs = 5; return true; }},
    {"set CurMjsW", "r", {"2.25"}, [](G& g, F) { g.CurMjsW = 2.25; return true; }},
    {"set CurMjsH", "r", {"3.25"}, [](G& g, F) { g.CurMjsH = 3.25; return true; }},
    {"set CurMjsD", "r", {"0.75"}, [](G& g, F) { g.CurMjsD = 0.75; return true; }},
    {"set CurMjsC", "i", {"3"}, [](G& g, F) { g.CurMjsC = 3; return true; }},
    {"set CurFont", "t", {"\"Serif Font"}, [](G& g, F) { g.CurFont = u"Serif Font"; return true; }},
    {"set WidF", "b", {"false"}, [](G& g, F) { g.WidF = false; return true; }},
  };
}
// clang-format on

std::string Line(const std::string& op, const std::vector<std::string>& args, const std::string& file) {
  // Joins the operation and its arguments with single spaces; with no arguments the line is just
  // the operation. For example, S_Ten with 1.5 and 2.5 gives "S_Ten 1.5 2.5".
  std::string line = op;
  for (std::string a : args) {
    // Works on a copy of the argument, so the row keeps its placeholder for the next call. The 6
    // is the length of "{FILE}", and only the first one in an argument is replaced. Passing
    // "{FILE}" itself as the file leaves the line unchanged, which the tests use for readable
    // trace labels.
    if (const std::size_t at = a.find("{FILE}"); at != std::string::npos) a.replace(at, 6, file);
    line += " " + a;
  }
  return line;
}

// Turns the effect of a call into one string, so that two calls are compared by comparing strings.
// State writes the object down, and ViaScript parses and runs a script line on a prepared object
// and then hands it to State. Both work in the scratch folder dir_, where dump.json is overwritten
// each time, so calls must follow one another and not overlap.
class ScriptOps : public jwtest::ScratchDirTest {
 protected:
  // Everything a call can change: the object as jwcx dump prints it, the
  // public fields the dump leaves out, the answer, the file the call was
  // given and whether the call reported success.
  std::string State(const TJGdata& g, const fs::path& file, bool ok) {
    const fs::path dumped = dir_ / "dump.json";
    // Mode "wb" empties the previous dump first, so nothing from an earlier object can remain
    // behind a shorter one.
    std::FILE* f = std::fopen(dumped.string().c_str(), "wb");
    if (f == nullptr) {
      ADD_FAILURE() << "cannot write " << dumped.string();
      // The empty string is also what ViaScript returns for a line that does not parse; here the
      // failure has already been recorded by ADD_FAILURE.
      return {};
    }
    jwcx::JsonWriter j(f);
    jwcx::Dump(j, g);
    EXPECT_TRUE(j.Finish());
    // Closing flushes the buffered output, so it has to happen before the file is read back below.
    std::fclose(f);
    std::string s = jwtest::ReadBytes(dumped);
    s += "\nt_PLine:";
    // t_PLineN is the count of segments in use; entries beyond it are not part of the state and
    // are left out.
    for (int32_t i = 0; i < g.t_PLineN; ++i) {
      const jw::TJwwPLine& p = g.t_PLine[i];
      for (const double v : {p.x1, p.y1, p.x2, p.y2}) s.append(" ").append(U8(jw::FloatToText(v)));
    }
    s.append("\naCol: ").append(U8(jw::IntToText(g.aCol)));
    s.append(" aSCol: ").append(U8(jw::IntToText(g.aSCol)));
    s.append("\nanswer: ").append(g.AnswerBytes());
    // The file is read once: the next call starts without it.
    s.append("\nfile: ").append(jwtest::ReadBytes(file));
    std::error_code ec;
    // The tests use the same file names for row after row, so a file left here would show up in
    // the state of a later call that writes none. The error_code overload keeps a failed removal
    // from throwing.
    fs::remove(file, ec);
    // Success is part of the string, so two calls that leave equal objects but report different
    // results still count as different.
    s += ok ? "\nsucceeded" : "\nfailed";
    return s;
  }

  // The state after the script line, on a prepared object; empty when the
  // line does not parse as one call.
  std::string ViaScript(const std::string& op, const std::vector<std::string>& args, const std::string& name,
                        std::string* why = nullptr) {
    // The caller picks the name, which is not added to the state. The script and the direct call
    // save under different names, so if the object's dump ever held that path, the SaveTempFile
    // row would stop matching.
    const fs::path file = dir_ / name;
    std::vector<jwcx::ScriptCall> calls;
    jwcx::ScriptError err;
    // Exactly one call is required: a line that parsed into none or several would not be
    // comparable with the single direct call.
    if (!jwcx::ParseScript(Line(op, args, file.string()), calls, err) || calls.size() != 1) {
      if (why != nullptr) *why = err.message;
      return {};
    }
    // Parsing comes first and the object is built afterwards, so each script line starts from the
    // same fresh, prepared state and nothing carries over from another row.
    TJGdata g;
    Prepare(g);
    std::string message;
    // The message is required by the signature but is not compared; only the returned success goes
    // into the state.
    const bool ok = calls[0].run(g, message);
    return State(g, file, ok);
  }
};

TEST_F(ScriptOps, EveryOperationAndFieldHasARow) {
  std::set<std::pair<std::string, std::string>> want, have;
  // Names are paired with kinds, so each overload needs a row of its own. Sets drop repeats, so
  // the two OpenTempFile rows count as one entry.
  for (const jwcx::ScriptSignature& s : jwcx::ScriptSignatures()) want.insert({s.name, s.kinds});
  for (const Row& r : Rows()) {
    // The swap test relies on this: it walks over args but works out the expected number of pairs
    // from the length of kinds.
    EXPECT_EQ(r.args.size(), r.kinds.size()) << r.op << " " << r.kinds;
    have.insert({r.op, r.kinds});
  }
  // Equality checks both directions: an operation added to the script table without a row fails,
  // and so does a row whose operation the table no longer has.
  EXPECT_EQ(have, want);
}

TEST_F(ScriptOps, ScriptLineDoesWhatTheDirectCallDoes) {
  for (const Row& r : Rows()) {
    const std::string line = Line(r.op, r.args, "{FILE}");
    SCOPED_TRACE(line);
    std::string why;
    const std::string script = ViaScript(r.op, r.args, "script.txt", &why);
    // An ASSERT, so a line that does not parse ends the whole test and the rows after it are not
    // run. The parser's message is shown as the reason.
    ASSERT_FALSE(script.empty()) << why;

    const fs::path file = dir_ / "direct.txt";
    TJGdata g;
    Prepare(g);
    const bool ok = r.direct(g, file.u16string());
    // Has to follow the direct call, since it reads and then removes the file that the call may
    // have written.
    const std::string direct = State(g, file, ok);
    EXPECT_EQ(script, direct);

    TJGdata untouched;
    Prepare(untouched);
    // The untouched object is given success and a file name nothing writes to. A call that returns
    // true must therefore differ in the object, the answer or the file, while a call that returns
    // false differs by its result alone.
    EXPECT_NE(State(untouched, dir_ / "none.txt", true), direct)
        << "the call changes nothing here, so the row cannot tell a right call from a wrong one";
  }
}

// Swapping two different arguments gives another outcome (or no call at all),
// and every two argument positions of an operation differ in one of its rows.
TEST_F(ScriptOps, SwappingAnyTwoArgumentsChangesTheOutcome) {
  // Keyed by operation and kinds, with the position pairs (i, k), i below k, that some row has
  // told apart. It is filled over all rows and checked only at the end, because a single row of
  // flags cannot separate every pair.
  std::map<std::pair<std::string, std::string>, std::set<std::pair<std::size_t, std::size_t>>> toldApart;
  for (const Row& r : Rows()) {
    SCOPED_TRACE(Line(r.op, r.args, "{FILE}"));
    const std::string right = ViaScript(r.op, r.args, "right.txt");
    // Creates the entry even when there are no arguments to swap, so such operations also reach
    // the final check, with an empty set.
    auto& pairs = toldApart[{r.op, r.kinds}];
    for (std::size_t i = 0; i < r.args.size(); ++i) {
      for (std::size_t k = i + 1; k < r.args.size(); ++k) {
        // Swapping equal arguments gives the same line and proves nothing, so the pair is left for
        // another row. The comparison is on the text: 1 and 1.0 would count as different and then
        // fail below if the outcome is the same.
        if (r.args[i] == r.args[k]) continue;
        pairs.insert({i, k});
        std::vector<std::string> swapped = r.args;
        std::swap(swapped[i], swapped[k]);
        // A swap that no longer parses yields an empty string, which differs from any real state.
        // Moving the text of S_Text to the front does this, for example: its quote swallows the
        // numbers after it, leaving a single field.
        EXPECT_NE(ViaScript(r.op, swapped, "swapped.txt"), right) << "arguments " << i + 1 << " and " << k + 1;
      }
    }
  }
  for (const auto& [op, pairs] : toldApart) {
    const std::size_t n = op.second.size();
    // n positions form n * (n - 1) / 2 pairs. The five flags of S_Attr need 10: the first row
    // separates 6, the second adds (0,2), (1,3) and (2,4), and the third adds (0,4). With n = 0
    // the unsigned n - 1 wraps around, but the product is still 0, matching the empty set.
    EXPECT_EQ(pairs.size(), n * (n - 1) / 2) << op.first << " " << op.second << ": some arguments are never told apart";
  }
}

}  // namespace
