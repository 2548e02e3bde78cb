// jwcx svg: a picture of an exchange file, with an answer drawn on top.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "jw/JwwAnswer.h"
#include "jw/JwwGaibu.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "preview/Svg.h"
#include "jw/Utf.h"

namespace jwcx {

namespace {

namespace pv = jw::preview;

// Writes the low 24 bits from the top digit down and keeps leading zeros, so 0x0000ff gives
// "#0000ff". Bits above the 24th are ignored.
std::string Hex(uint32_t rgb) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(rgb >> shift) & 15];
  return s;
}

// to_chars without a format gives the shortest text that reads back as the same double, whatever
// the locale: 1.5 stays "1.5". Such a text fits well within 32 characters.
std::string Number(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The help text; its tables come from the renderer's own.
std::string Help() {
  // Limits, default values, colours, dashes and widths are asked of the renderer while the text is
  // built, so they follow a change there. The prose around them is fixed and has to be kept in
  // step by hand.
  std::string h =
      "usage: jwcx svg EXCHANGE [ANSWER] [-o OUT.svg] [OPTIONS]\n"
      "\n"
      "Draws every entity of the exchange file EXCHANGE as an SVG picture:\n"
      "lines, polylines, circles, arcs and elliptical arcs, points, marks, texts,\n"
      "dimensions, solids and block insertion points, each layer a group named\n"
      "lgG-lyL (hexadecimal digits, as in the file) with the host's layer-group and\n"
      "layer names as titles. With ANSWER, the answer file (what an external\n"
      "command gives back) is read the same way and drawn on top in its own group,\n"
      "in one highlight colour; a caption says what it adds, or \"no change\"\n"
      "(also when ANSWER is EXCHANGE's bytes unchanged: the command left the file\n"
      "alone). The answer is read as jwcx check reads it; when check finds\n"
      "something, the caption says how much and how to see it. A caption wider\n"
      "than the picture wraps.\n"
      "The y axis points up; the picture fits the drawing with a margin.\n"
      "\n"
      "Options:\n"
      "  -o, --out FILE       write FILE instead of standard output; it is replaced\n"
      "                       whole or not at all\n"
      "  --paper              draw the sheet's frame (hzs): its size times the scale\n"
      "                       of the host's current layer group, centred on 0,0\n"
      "  --answer-colour C    the answer's colour, #RRGGBB or #RGB (default " +
      Hex(pv::SvgOptions{}.answerColour) +
      ")\n"
      "  --size N             the picture's longer side in pixels, " +
      std::to_string(pv::SvgOptions::kMinSize) + " to " + std::to_string(pv::SvgOptions::kMaxSize) +
      "\n                       (default " + std::to_string(pv::SvgOptions{}.size) +
      ")\n"
      "  --help               this text\n"
      "\n"
      "Placing. Coordinates are real-size millimetres. A file that declares paper\n"
      "size (bz) has its coordinates multiplied by the scale of each entity's layer\n"
      "group (hs of EXCHANGE), as the host places them; the caption says so for an\n"
      "answer. Text sizes are paper millimetres, so they are always multiplied by\n"
      "that scale. Numbers keep 1/100000 of the picture (0.01 px at 1000 px).\n"
      "\n"
      "Colours (host colour codes):\n";
  // Counts the cells in the current row. A code for which HostColour returns a negative value is
  // left out and takes no cell.
  int32_t column = 0;
  for (int32_t code = -1; code <= 120; ++code) {
    const int32_t rgb = pv::HostColour(code);
    if (rgb < 0) continue;
    std::string code3 = std::to_string(code);
    // Pads the code to five characters so that the colours line up: "9" and "120" both take the
    // same width.
    code3.resize(5, ' ');
    h += "  ";
    h += code3;
    h += Hex(static_cast<uint32_t>(rgb));
    // A row ends after six cells, and also after code 9 so that the codes up to it stand apart
    // from the later ones. Resetting the count lets the next row hold a full six.
    if (++column % 6 == 0 || code == 9) {
      h += '\n';
      column = 0;
    }
  }
  h += "\n  Solids of colour 10 use their own RGB value. Every other code takes\n"
       "  colour (code mod 8) of the fallback palette:\n ";
  // Codes from 1000 up lie beyond the range tabled above, where a small code could show its own
  // colour instead of the fallback. For i = 3 the code is 1003, and 1003 mod 8 is 3.
  for (int32_t i = 0; i < 8; ++i) {
    h += ' ';
    h += std::to_string(i);
    h += ' ';
    h += Hex(pv::DrawColour(1000 + i));  // 1000 mod 8 is 0
  }
  h += "\n\nLine types (dash and gap lengths in pixels at the default size):\n";
  for (int32_t ltp = 1; ltp <= 9; ++ltp) {
    // An empty pattern means an unbroken line, so it is spelled out as "solid" rather than leaving
    // a blank entry.
    const std::string_view d = pv::DashPattern(ltp);
    h += "  ";
    h += std::to_string(ltp);
    h += "  ";
    h += d.empty() ? std::string_view("solid") : d;
    h += '\n';
  }
  // Width 30000 is asked for to show the upper limit: by the formula it would be 1 + 3000 = 3001
  // px, so the printed number is the renderer's cap.
  h += "  11 to 19 as 1 to 9 at twice the length; every other code solid.\n"
       "\n"
       "Widths: line width 0 is " +
       Number(pv::StrokeWidth(0)) + " px; width w is 1 + w/10 px, at most " + Number(pv::StrokeWidth(30000)) +
       " px (at the\n"
       "default size; everything in pixels grows with --size). The answer and the\n"
       "two-point and arc solids (sl with two points, se) are at least 2 px wide.\n"
       "\n"
       "Shapes: an arc runs counter-clockwise from its start to its end angle; its\n"
       "flatness is the ratio of its second axis to its radius, its tilt turns the\n"
       "ellipse. Round solids span da degrees from sa (0 or 360: the whole\n"
       "ellipse): sc a sector, or with code 100 the segment cut off by the chord;\n"
       "se an arc as wide as its line width; so and sg a ring between ri and the\n"
       "radius. Texts start at their first point, along the direction of their\n"
       "second; points are dots, marks crosses of 8 px times their factor, blocks\n"
       "small boxes titled with the block's name.\n"
       "\n"
       "Exit status: 0 written; 2 wrong usage, EXCHANGE or ANSWER missing or\n"
       "unreadable, or out of memory before any output (nothing is written); 3 the\n"
       "picture could not be written, or was cut short.\n";
  return h;
}

// Hands the message to Fail with the whole help text after a blank line. It returns the exit
// status, so ParseArgs can return the call directly.
int UsageError(const std::string& message) {
  std::string more(1, '\n');
  more += Help();
  return Fail("svg", "", message, kExitRefused, more);
}

// Accepts upper and lower case digits. rgb is written only on success, so a refused value leaves
// the caller's colour as it was.
bool ParseColour(std::string_view s, uint32_t& rgb) {
  // The length is tested before s[0] is read, which also keeps an empty string from being indexed.
  if (s.size() != 4 && s.size() != 7) return false;
  if (s[0] != '#') return false;
  uint32_t v = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    v = v * 16 + d;
    // In the short form each digit is shifted in twice, so #1af becomes 0x11aaff.
    if (s.size() == 4) v = v * 16 + d;
  }
  rgb = v;
  return true;
}

// haveAnswer is kept apart from the path because an empty argument is accepted as a positional
// one, so an empty string cannot stand for "not given". The svg member starts with the renderer's
// defaults, and only options given on the command line change it.
struct Options {
  std::string exchange, answer, out;
  bool haveAnswer = false, haveOut = false;
  pv::SvgOptions svg;
};

// -1 when parsed, else the exit status.
int ParseArgs(const Args& args, Options& opt) {
  // Options and file names may come in any order. Parsing stops at the first error, and opt may
  // then be partly filled, so it is to be used only after a return of -1.
  std::string positional[2];
  int npos = 0;
  bool onlyPositional = false;
  bool colourGiven = false, sizeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument and a lone "-" count as file names, and after "--" so does everything
    // else, which lets a name begin with a dash.
    if (onlyPositional || a.size() < 2 || a[0] != '-') {
      if (npos == 2) return UsageError("unexpected argument '" + a + "'");
      positional[npos++] = a;
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    // Help is acted on as soon as it is reached: "--help --bogus" prints the help, while "--bogus
    // --help" is a usage error.
    if (a == "--help" || a == "-h") {
      std::fputs(Help().c_str(), stdout);
      return kExitDone;
    }
    if (a == "--paper") {
      opt.svg.paper = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    // Only long options are split at the equals sign: "--size=800" gives the name "--size" and the
    // value "800". "-o=x" stays whole and is refused as unknown, and so is "--paper=1", since
    // --paper was matched only without a value.
    if (const size_t eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    // The name is checked before a value is fetched, so an unknown last argument is reported as
    // unknown and not as lacking a value. It also means the final else below can only be --size.
    if (name != "-o" && name != "--out" && name != "--answer-colour" && name != "--size")
      return UsageError("unknown option '" + name + "'");
    if (!inlineValue) {
      if (i + 1 >= args.size()) return UsageError(name + " needs a value");
      // Takes the next argument whatever it looks like and steps over it, so it is not parsed
      // again as an option or a file name.
      value = args[++i];
    }
    if (name == "-o" || name == "--out") {
      if (opt.haveOut) return UsageError("the output is given twice");
      if (value.empty()) return UsageError(name + " needs a file name");
      opt.out = value;
      opt.haveOut = true;
    } else if (name == "--answer-colour") {
      if (colourGiven) return UsageError("--answer-colour given twice");
      if (!ParseColour(value, opt.svg.answerColour))
        return UsageError("--answer-colour needs #RRGGBB or #RGB, not '" + value + "'");
      colourGiven = true;
    } else {
      if (sizeGiven) return UsageError("--size given twice");
      int32_t v = 0;
      // The whole value must be consumed: "800px" stops at the p and is refused. A number too
      // large for 32 bits is reported through ec, and v is then still 0.
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || v < pv::SvgOptions::kMinSize ||
          v > pv::SvgOptions::kMaxSize) {
        return UsageError("--size needs a whole number of pixels from " + std::to_string(pv::SvgOptions::kMinSize) +
                          " to " + std::to_string(pv::SvgOptions::kMaxSize) + ", not '" + value + "'");
      }
      opt.svg.size = v;
      sizeGiven = true;
    }
  }
  // Checked after the loop because the file names may follow the options.
  if (npos == 0) return UsageError("missing EXCHANGE");
  opt.exchange = positional[0];
  if (npos == 2) {
    opt.answer = positional[1];
    opt.haveAnswer = true;
  }
  // Exit statuses are zero or more, and --help returns one too, so going on needs a negative
  // value.
  return -1;
}

// 0 when loaded, else the exit status after the message.
int Load(const std::string& path, jw::TJGdata& g) {
  // Here 0 means go on, where ParseArgs uses -1, so SvgCommand tests the two results differently.
  const jw::ReadStatus read = LoadExchange(g, jw::Utf8ToUtf16(path));
  return read == jw::ReadStatus::Ok ? 0 : Fail("svg", path, ReadFailure(read), kExitRefused);
}

// Passes the renderer's pieces on to standard output. A short write returns false, but true only
// means that stdio took the bytes, so SvgCommand still has to flush.
class StdoutSink : public pv::SvgSink {
 public:
  bool Put(std::string_view bytes) override {
    // Called before the write, so that output is on record even when fwrite stops partway.
    NoteOutput();
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  }
};

}  // namespace

int SvgCommand(const Args& args) {
  Options opt;
  if (const int rc = ParseArgs(args, opt); rc >= 0) return rc;

  jw::TJGdata& drawing = DrawingForTheRun();
  if (const int rc = Load(opt.exchange, drawing); rc != 0) return rc;
  // Both stay alive until the command returns, because overlay may point to either while the
  // picture is drawn.
  jw::TJGdata answer, nothing;
  bool unchanged = false;
  if (opt.haveAnswer) {
    // The answer is read as the host reads commands; the host's own file
    // given back untouched draws nothing: "no change".
    std::string host;
    // ReadAnswerFile takes the exchange as raw bytes, which the parsed drawing no longer holds, so
    // the file is read a second time.
    if (const jw::ReadStatus st = jw::ReadFileBytes(jw::Utf8ToUtf16(opt.exchange), host); st != jw::ReadStatus::Ok)
      return Fail("svg", opt.exchange, ReadFailure(st), kExitRefused);
    // One call fills the drawing for the overlay and the report for the caption.
    const jw::AnswerReport report = jw::ReadAnswerFile(jw::Utf8ToUtf16(opt.answer), {.exchange = &host, .draw = &answer});
    if (report.status != jw::ReadStatus::Ok) return Fail("svg", opt.answer, ReadFailure(report.status), kExitRefused);
    unchanged = report.unchanged;
    // A picture of an answer the host would not take as it is says so; the
    // host's own file given back is "no change", whatever it holds.
    if (!unchanged) opt.svg.answerFindings = static_cast<int64_t>(report.findings.size()) + report.moreFindings;
    if (opt.svg.answerFindings > 0) opt.svg.findingsHint = "jwcx check " + opt.answer + " --exchange " + opt.exchange;
  }
  // Null means no answer was asked for. An unchanged answer still passes an overlay, but an empty
  // one, so that the picture can be captioned "no change" without drawing the same entities twice.
  const jw::TJGdata* overlay = !opt.haveAnswer ? nullptr : unchanged ? &nothing : &answer;

  if (opt.haveOut) {
    // Running out of memory has its own result, while both file errors leave the switch for the
    // shared failure message below. Output is noted only once the file has been written.
    switch (pv::WriteSvgFile(jw::Utf8ToUtf16(opt.out), drawing, overlay, opt.svg)) {
      case pv::SvgFileStatus::Ok:
        NoteOutput();
        return kExitDone;
      case pv::SvgFileStatus::OutOfMemory: return OutOfMemory();
      case pv::SvgFileStatus::CannotOpen:
      case pv::SvgFileStatus::CannotWrite: break;
    }
    return Fail("svg", opt.out, kWriteFailure, kExitNotWritten);
  }

#ifdef _WIN32
  // In text mode the Windows runtime would turn each newline into a carriage return and newline;
  // binary mode passes the picture's bytes through as rendered.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  StdoutSink sink;
  const pv::SvgStatus st = pv::RenderSvg(drawing, overlay, opt.svg, sink);
  // Tested first because it is reported differently from a failed write.
  if (st == pv::SvgStatus::OutOfMemory) return OutOfMemory();
  // The flush runs only when rendering succeeded, and it catches buffered bytes that could not be
  // delivered, which Put had already counted as written.
  if (st != pv::SvgStatus::Ok || std::fflush(stdout) != 0) return Fail("svg", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
