// Helpers shared by the command writer's files and the store (not part of the
// public interface).
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "exchange/JwwRecords.h"
#include "exchange/JwwSteps.h"
#include "jw/MyFunc.h"
#include "util/FloatWriter.h"

namespace jw::writer {

// A text argument must never start a new line in the answer, or it could
// smuggle commands into what the host executes: control characters go.
inline bool IsControl(char16_t c) { return c < u' '; }

// A text that is not a text head must not end with the quote that makes the
// file writer join the next entry to its line: the host would read that
// command as part of the text. Control characters go as above, then every
// double quote at the end. This is where the kept part of s ends: behind its
// last character that is neither.
inline size_t StandaloneEnd(std::u16string_view s) {
  size_t k = s.size();
  while (k > 0 && (IsControl(s[k - 1]) || s[k - 1] == u'"')) --k;
  return k;
}

// s without its control characters equals t.
inline bool SameWithoutControls(std::u16string_view s, std::u16string_view t) {
  size_t j = 0;
  for (char16_t c : s) {
    if (IsControl(c)) continue;
    if (j == t.size() || t[j] != c) return false;
    ++j;
  }
  return j == t.size();
}

// out := s without its control characters (in out's own storage).
inline void AssignWithoutControls(std::u16string& out, std::u16string_view s) {
  out.clear();
  for (char16_t c : s)
    if (!IsControl(c)) out.push_back(c);
}

// The one tolerance of the drawing commands and the appends that refuse what
// they would drop.
inline constexpr double kTol = records::kDrawTolerance;

// Two points coincide when both coordinate differences are strictly below the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x2 - x1) < kTol && std::fabs(y2 - y1) < kTol;
}

inline bool IsZero(double v) { return std::fabs(v) <= kTol; }

// Whether a drawing command writes its line. The commands and the
// re-emitters ask the same question: an entity that draws nothing must send
// nothing at all, or its marks would land on the next entity drawn.
inline bool LineDraws(double x1, double y1, double x2, double y2) { return !Coincide(x1, y1, x2, y2); }

// Signed on purpose: a negative radius is as unusable as a zero one.
inline bool CircleDraws(double r) { return r > kTol; }

inline bool ArcDraws(double r, double h) { return r > kTol && std::fabs(h) > kTol; }

// Nothing that RemoveSpaces would keep.
inline bool IsBlankText(std::u16string_view m) {
  for (char16_t c : m)
    if (c > u' ' && c != u'\u3000') return false;
  return true;
}

inline bool TextDraws(double x2, double y2, const std::u16string& m) {
  return !(IsZero(x2) && IsZero(y2)) && !IsBlankText(m);
}

inline bool DimDraws(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  return !Coincide(lx1, ly1, lx2, ly2) && !(IsZero(tx2) && IsZero(ty2));
}

// A dimension's text: m, or its line's measured length when m is blank.
inline std::u16string DimensionText(double lx1, double ly1, double lx2, double ly2, const std::u16string& m) {
  if (!IsBlankText(m)) return m;
  return FloatToText(DimensionLength(lx1, ly1, lx2, ly2));
}

inline bool Solid2Draws(double x1, double y1, double x2, double y2) { return !Coincide(x1, y1, x2, y2); }

inline bool Solid3Draws(double x1, double y1, double x2, double y2, double x3, double y3) {
  return !Coincide(x1, y1, x2, y2) && !Coincide(x2, y2, x3, y3) && !Coincide(x3, y3, x1, y1);
}

// What a four-point solid is drawn as: its corners (n of them; 0 when it
// draws nothing). The first coincidence found decides: neighbours in one
// place leave the triangle of the other corners, which must pass its own
// test; opposite corners in one place leave no area at all.
struct SolidShape {
  int n = 0;
  double x[4] = {}, y[4] = {};
};

inline SolidShape Solid4Shape(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4) {
  auto triangle = [](double ax, double ay, double bx, double by, double cx, double cy) {
    SolidShape s;
    if (Solid3Draws(ax, ay, bx, by, cx, cy)) s = SolidShape{3, {ax, bx, cx, 0}, {ay, by, cy, 0}};
    return s;
  };
  if (Coincide(x2, y2, x1, y1)) return triangle(x1, y1, x3, y3, x4, y4);
  if (Coincide(x3, y3, x1, y1)) return SolidShape{};
  if (Coincide(x4, y4, x1, y1)) return triangle(x1, y1, x2, y2, x3, y3);
  if (Coincide(x3, y3, x2, y2)) return triangle(x1, y1, x2, y2, x4, y4);
  if (Coincide(x4, y4, x2, y2)) return SolidShape{};
  if (Coincide(x4, y4, x3, y3)) return triangle(x1, y1, x2, y2, x3, y3);
  return SolidShape{4, {x1, x2, x3, x4}, {y1, y2, y3, y4}};
}

// The circular solids: "sc" accepts the codes 0, 5, 100 and -1, "se" only 0 and 100.
inline bool RoundSolidDraws(double r, double h, int32_t cod, bool withFive) {
  return r > kTol && std::fabs(h) > kTol && records::RoundSolidCode(cod, withFive);
}

inline bool RingDraws(double r, double h, double ri) {
  return r > kTol && ri > kTol && ri < r - kTol && std::fabs(h) > kTol;
}

// ---- arguments as the commands and the setters alike take them ----

// A width: -1 is the host's current one; beyond 0 to 30000 it is 0.
inline int32_t Width(int32_t wid, int32_t current) {
  if (wid == -1) wid = current;
  return records::kWidths.Holds(wid) ? wid : 0;
}

// A text style number beyond 0 to 10 is the host's current style, with the
// host's free-style sizes and colour when that is style 0.
struct TextStyle {
  int32_t mjs;
  double mw, mh, md;
  int32_t col;
};
inline TextStyle Style(const TJGdata& g, int32_t mjs, double mw, double mh, double md, int32_t col) {
  if (records::kTextStyles.Holds(mjs)) return {mjs, mw, mh, md, col};
  if (g.CurMjs == 0) return {0, g.CurMjsW, g.CurMjsH, g.CurMjsD, g.CurMjsC};
  return {g.CurMjs, mw, mh, md, col};
}

// A text base code beyond 0 to 8 is 0.
inline int32_t BaseCode(int32_t mbs) { return records::kBaseCodes.Holds(mbs) ? mbs : 0; }

// A solid's RGB colour: beyond 0 to 0xFFFFFF it is 0.
inline int32_t SolidColour(int32_t col) { return records::kRgb.Holds(col) ? col : 0; }

// A solid's colour from its parts, each beyond 0 to 255 taken as 0.
inline int32_t SolidColour(int32_t r, int32_t g, int32_t b) {
  auto part = [](int32_t v) { return records::kRgbParts.Holds(v) ? v : 0; };
  return part(r) + 256 * part(g) + 65536 * part(b);
}

// A mark's code beyond -7 to 11 is -3; a scale of zero is 1.
inline void Mark(int32_t& cod, double& bai) {
  if (!records::kMarkCodes.Holds(cod)) cod = records::kDefaultMarkCode;
  if (IsZero(bai)) bai = 1.0;
}

// ---- number texts straight into the command buffer ----
// Each Put writes at p and returns the end of what it wrote.

// Room enough for any number FloatToText prints, with a blank.
inline constexpr size_t kNumberRoom = 32;

inline char* PutInt(char* p, int32_t v) { return std::to_chars(p, p + 12, v).ptr; }

// As an unsigned 32-bit upper-case hexadecimal number.
inline char* PutHex(char* p, int32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const uint32_t u = static_cast<uint32_t>(v);
  int n = 1;
  while (n < 8 && (u >> (4 * n)) != 0) ++n;
  for (int k = n - 1; k >= 0; --k) *p++ = kDigits[(u >> (4 * k)) & 0xF];
  return p;
}

inline char* PutAscii(char* p, std::string_view s) {
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// The values separated by single blanks.
inline char* PutNumbers(char* p, const double* values, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    if (k != 0) *p++ = ' ';
    p = PutFloatText(p, values[k]);
  }
  return p;
}
inline char* PutNumbers(char* p, std::initializer_list<double> values) {
  return PutNumbers(p, values.begin(), values.size());
}

}  // namespace jw::writer

namespace jw {

// The hot path of every command: within a block of entries, with the count
// as the buffer left it, the next entry opens in place.
inline char* TJGdata::Steps::OpenEntry(TJGdata& g, size_t room) {
  if (g.t_MemN == g.t_Mem.text_.Written() && !g.t_Mem.text_.AtBlockStart()) {
    ++g.t_MemN;
    return g.t_Mem.text_.Begin(room);
  }
  return Steps::OpenEntrySlow(g, room);
}

inline void TJGdata::Steps::CloseEntry(TJGdata& g, char* end) { g.t_Mem.text_.Close(end); }

}  // namespace jw
