// Line, polyline, point, mark, circle and arc commands.
#include <cmath>

#include "jw/JwwGaibu.h"
#include "exchange/JwwAppend.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

// A line that LineDraws rejects adds no entry, also between the pl and # of S_PLine. An exception
// ends here as a failure mark on the object, since none may leave a noexcept method.
void TJGdata::S_Line(double x1, double y1, double x2, double y2) noexcept try {
  if (!writer::LineDraws(x1, y1, x2, y2)) return;
  Steps::SendNumbers(*this, {}, {x1, y1, x2, y2});
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_PLineStart() noexcept try { Steps::SendAscii(*this, "pl"); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::S_PLineEnd() noexcept try { Steps::SendAscii(*this, "#"); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::S_PLine() noexcept try {
  // Count and array length are separate fields, so the smaller one bounds the loop: a count of 5
  // over 3 elements sends 3.
  const int32_t n = t_PLineN < t_PLine.Length() ? t_PLineN : t_PLine.Length();
  if (n <= 0) return;
  // A lone segment goes out as a plain line, without the pl and # around it.
  if (n == 1) {
    const TJwwPLine& p = t_PLine[0];
    S_Line(p.x1, p.y1, p.x2, p.y2);
    return;
  }
  S_PLineStart();
  // S_Line catches its own exceptions, so a segment that fails does not stop the loop or keep the
  // closing # from being sent.
  for (int32_t i = 0; i < n; ++i) {
    const TJwwPLine& p = t_PLine[i];
    S_Line(p.x1, p.y1, p.x2, p.y2);
  }
  S_PLineEnd();
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_PLineReset() noexcept {
  t_PLineN = 0;
  t_PLine.SetLength(0);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) noexcept try {
  // A negative count would make the index below negative.
  if (t_PLineN < 0) t_PLineN = 0;
  ++t_PLineN;
  // Exactly one more element, which also makes the new index valid after DataFree.
  GrowTo(t_PLine, t_PLineN);
  t_PLine[t_PLineN - 1] = TJwwPLine{px1, py1, px2, py2};
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Ten(double x, double y) noexcept try { Steps::SendNumbers(*this, "pt ", {x, y}); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) noexcept try {
  writer::Mark(cod, bai);
  // Room for the three bytes of "pt " and one number each for x, y, bai, ang and cod.
  char* p = Steps::PutNumbers(*this, writer::PutAscii(Steps::OpenEntry(*this, 3 + 5 * writer::kNumberRoom), "pt "),
                              {x, y, bai, ang});
  *p++ = ' ';
  Steps::CloseEntry(*this, writer::PutInt(p, cod));
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Circle(double x, double y, double r) noexcept try {
  if (!writer::CircleDraws(r)) return;
  Steps::SendNumbers(*this, "ci ", {x, y, r});
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) noexcept try {
  if (!writer::ArcDraws(r, h)) return;
  // Shares "ci " with S_Circle; seven numbers instead of three tell an arc apart.
  Steps::SendNumbers(*this, "ci ", {x, y, r, sa, ea, h, ka});
} catch (...) {
  Steps::MarkFailed(*this);
}

}  // namespace jw
