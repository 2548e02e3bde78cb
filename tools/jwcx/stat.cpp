// jwcx stat EXCHANGE: a quick look at an exchange file, and the load-only
// figure for the reader's benchmark.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "jw/JwwReader.h"
#include "json.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

// The promise that a failed load prints nothing holds because StatCommand builds its output in a
// string and writes it only after the load has succeeded.
const char kHelp[] =
    "usage: jwcx stat EXCHANGE\n"
    "\n"
    "Loads the exchange file the way the tool does and prints, one per line:\n"
    "the encoding, the number of lines, the count of each entity kind, the\n"
    "host's current attributes, the bytes the stored records take (store) and\n"
    "the time the load took (reading the file included).\n"
    "\n"
    "Exit status: 0 printed; 2 wrong usage, the file missing or unreadable, or out\n"
    "of memory (nothing is printed); 3 standard output could not be written.\n";

// Ansi leaves the switch by break so that the return after it also covers a value outside the
// enumeration.
const char* EncodingName(jw::TextEncoding e) {
  switch (e) {
    case jw::TextEncoding::Utf8: return "UTF-8";
    case jw::TextEncoding::Utf16LE: return "UTF-16LE";
    case jw::TextEncoding::Utf16BE: return "UTF-16BE";
    case jw::TextEncoding::Ansi: break;
  }
  return "ANSI code page";
}

// Takes long long so that the 32-bit counts and the converted sizes go through one function; a
// count of 12 under "lines" becomes "lines: 12" and a newline.
void IntLine(std::string& out, const char* key, long long v) {
  out += key;
  out += ": ";
  out += std::to_string(v);
  out += '\n';
}

void RealLine(std::string& out, const char* key, double v) {
  out += key;
  out += ": ";
  AppendJsonDouble(out, v);
  out += '\n';
}

// Bytes held by the stored records: the entries in use and the texts they
// own beyond the strings' own size.
std::size_t Heap(const std::u16string& s) {
  // A default-constructed string reports the capacity of its inline buffer, so a larger capacity
  // means the text sits in its own allocation. The extra unit is the terminator, which capacity
  // leaves out: capacity 20 counts as 21 * 2 = 42 bytes.
  const std::u16string empty;
  return s.capacity() > empty.capacity() ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

// The count is clamped to the array's length, so a negative count adds nothing and a count of 5
// over 3 elements adds 3 * sizeof(T).
template <class T>
std::size_t Records(const jw::TJwwArray<T>& arr, int32_t count) {
  return static_cast<std::size_t>(std::clamp(count, 0, arr.Length())) * sizeof(T);
}

// Adds the fixed-size records of the entity arrays first, then the separately allocated strings of
// texts, dimensions and blocks. A string member added to another record type needs its own loop
// here, since sizeof does not see its allocation.
std::size_t StoreBytes(const jw::TJGdata& g) {
  std::size_t n = Records(g.EntNo, g.EntN) + Records(g.EntLine, g.EntLineN) + Records(g.EntCirc, g.EntCircN) +
                  Records(g.EntArc, g.EntArcN) + Records(g.EntText, g.EntTextN) + Records(g.EntPnt, g.EntPntN) +
                  Records(g.EntMark, g.EntMarkN) + Records(g.EntDim, g.EntDimN) + Records(g.EntBlk, g.EntBlkN) +
                  Records(g.EntSld2, g.EntSld2N) + Records(g.EntSld3, g.EntSld3N) + Records(g.EntSld4, g.EntSld4N) +
                  Records(g.EntSldC, g.EntSldCN) + Records(g.EntSldE, g.EntSldEN) + Records(g.EntSldO, g.EntSldON) +
                  Records(g.EntSldG, g.EntSldGN);
  // Both bounds are tested for the same reason Records clamps: the count is a separate field from
  // the array's length.
  for (int32_t i = 0; i < g.EntTextN && i < g.EntText.Length(); ++i) n += Heap(g.EntText[i].st) + Heap(g.EntText[i].fo);
  for (int32_t i = 0; i < g.EntDimN && i < g.EntDim.Length(); ++i)
    n += Heap(g.EntDim[i].txt.st) + Heap(g.EntDim[i].txt.fo);
  for (int32_t i = 0; i < g.EntBlkN && i < g.EntBlk.Length(); ++i) n += Heap(g.EntBlk[i].nam);
  return n;
}

}  // namespace

int StatCommand(const Args& args) {
  // A status of zero or more ends the command here; a negative one means args[0] holds the file to
  // load.
  if (const int status = ExpectOneFile("stat", args, kHelp); status >= 0) return status;
  // The reader fills this drawing by reference, so g holds the loaded data once LoadFile returns.
  jw::TJGdata& g = DrawingForTheRun();
  jw::TJwwReader reader(g);
  // The steady clock is not moved by changes to the system time. Only the path conversion and the
  // load lie between the two readings, so computing the store size and formatting do not count.
  const auto t0 = std::chrono::steady_clock::now();
  const jw::ReadStatus read = reader.LoadFile(jw::Utf8ToUtf16(args[0]));
  const auto t1 = std::chrono::steady_clock::now();
  if (read != jw::ReadStatus::Ok) return Fail("stat", args[0], ReadFailure(read), kExitRefused);

  std::string out;
  out += "encoding: ";
  out += EncodingName(reader.Encoding());
  out += '\n';
  IntLine(out, "lines", static_cast<long long>(reader.LineCount()));
  // The keys repeat the field names of TJGdata, so each line can be traced to its member.
  IntLine(out, "EntN", g.EntN);
  IntLine(out, "EntLineN", g.EntLineN);
  IntLine(out, "EntCircN", g.EntCircN);
  IntLine(out, "EntArcN", g.EntArcN);
  IntLine(out, "EntTextN", g.EntTextN);
  IntLine(out, "EntPntN", g.EntPntN);
  IntLine(out, "EntMarkN", g.EntMarkN);
  IntLine(out, "EntDimN", g.EntDimN);
  IntLine(out, "EntBlkN", g.EntBlkN);
  IntLine(out, "EntSld2N", g.EntSld2N);
  IntLine(out, "EntSld3N", g.EntSld3N);
  IntLine(out, "EntSld4N", g.EntSld4N);
  IntLine(out, "EntSldCN", g.EntSldCN);
  IntLine(out, "EntSldEN", g.EntSldEN);
  IntLine(out, "EntSldON", g.EntSldON);
  IntLine(out, "EntSldGN", g.EntSldGN);
  IntLine(out, "CurLGrp", g.CurLGrp);
  IntLine(out, "CurLay", g.CurLay);
  IntLine(out, "CurCol", g.CurCol);
  IntLine(out, "CurLtp", g.CurLtp);
  IntLine(out, "CurWid", g.CurWid);
  IntLine(out, "CurMjs", g.CurMjs);
  RealLine(out, "CurMjsW", g.CurMjsW);
  RealLine(out, "CurMjsH", g.CurMjsH);
  RealLine(out, "CurMjsD", g.CurMjsD);
  IntLine(out, "CurMjsC", g.CurMjsC);
  out += "CurFont: ";
  jw::AppendUtf16ToUtf8(out, g.CurFont);
  out += '\n';
  IntLine(out, "store", static_cast<long long>(StoreBytes(g)));
  const double seconds = std::chrono::duration<double>(t1 - t0).count();
  // Fixed notation with six decimals turns 0.0123456 into 0.012346. Point and decimals take 7 of
  // the 32 characters, leaving 25 for whole seconds, so the result needs no error check. to_chars
  // writes no terminator, hence the append up to r.ptr.
  char num[32];
  const auto r = std::to_chars(num, num + sizeof num, seconds, std::chars_format::fixed, 6);
  out += "load: ";
  out.append(num, r.ptr);
  out += " s\n";

  NoteOutput();
  // fwrite may only fill the stdio buffer, so the flush is checked too; a full disk can show up
  // only there.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("stat", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
