// offset: an external command that answers the host's selection with every
// line, arc and circle moved sideways by a distance from offset.dat, each on
// its own layer group and layer, in its own colour, line type and width.
//
// The host writes JWC_TEMP.TXT into the program's folder, runs the program
// and reads the file back as commands. offset.dat, beside them, holds a line
// "distance=NUMBER": a positive distance moves lines to their left (seen from
// their first point towards their second) and makes circles and arcs larger.
#include <jw/JwwGaibu.h>
#include <jw/Numbers.h>
#include <jw/Platform.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The folder the program lies in, with its final separator.
std::u16string ProgramFolder() {
  const std::u16string path = jw::ExecutablePath();
  const std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// The drawing commands drop a line shorter than this in both directions and
// a radius at or below it.
constexpr double kTolerance = 1e-10;

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The distance from the settings file, in the units of the host's
// coordinates. False when the file or its "distance=" line is missing, or the
// value is no finite number.
bool ReadDistance(const std::u16string& file, double& distance) {
  jw::TextFile settings;  // UTF-8, UTF-16 or the ANSI code page, by its mark
  if (!jw::LoadTextFile(file, settings)) return false;
  constexpr std::u16string_view kKey = u"distance=";
  for (const std::u16string& line : jw::SplitLines(settings.text)) {
    const std::u16string_view text = Trim(line);
    if (text.substr(0, kKey.size()) != kKey) continue;
    const jw::NumberResult<double> value = jw::ReadFloat(Trim(text.substr(kKey.size())), jw::kSigned);
    if (!value.Ok() || !std::isfinite(value.value)) return false;
    distance = value.value;
    return true;
  }
  return false;
}

// The entity's own attributes, each written only when it differs from the
// last one sent. Only for an entity that is drawn: its z-attribute lines
// would otherwise mark the next entity.
void SendAttributes(jw::TJGdata& data, const jw::TJwwEntAttr& att) {
  data.S_LGrp(att.LGrp);
  data.S_Lay(att.Lay);
  data.S_Col(att.Col, 0);  // mode 0: the host's own codes, as stored
  data.S_Ltp(att.Ltp, 0);
  data.S_Wid(att.Wid);
  data.S_Attr(att.Attr);
}

// Each offset says whether it sent a copy.
bool OffsetLine(jw::TJGdata& data, const jw::TJwwEntLine& line, double distance) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  if (std::fabs(dx) < kTolerance && std::fabs(dy) < kTolerance) return false;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The left normal, scaled to the distance.
  const double ox = -dy / length * distance, oy = dx / length * distance;
  SendAttributes(data, line.att);
  data.S_Line(line.x1 + ox, line.y1 + oy, line.x2 + ox, line.y2 + oy);
  return true;
}

bool OffsetCircle(jw::TJGdata& data, const jw::TJwwEntCircle& circle, double distance) {
  const double r = circle.cr + distance;
  if (r <= kTolerance) return false;  // offset inwards past its centre
  SendAttributes(data, circle.att);
  data.S_Circle(circle.cx, circle.cy, r);
  return true;
}

bool OffsetArc(jw::TJGdata& data, const jw::TJwwEntArc& arc, double distance) {
  // Only a circular arc has an arc as its offset; an elliptical one
  // (flatness other than 1) is left out.
  const double r = arc.cr + distance;
  if (arc.he != 1 || r <= kTolerance) return false;
  SendAttributes(data, arc.att);
  data.S_Arc(arc.cx, arc.cy, r, arc.sa, arc.ea, arc.he, arc.ka);
  return true;
}

}  // namespace

int main() {
  // First of all: from here on, running out of memory ends the program with
  // this message, before anything is written.
  const jw::OutOfMemoryExit oom("offset: out of memory");
  const std::u16string folder = ProgramFolder();
  const std::u16string exchange = folder + u"JWC_TEMP.TXT";
  double distance = 0;
  if (!ReadDistance(folder + u"offset.dat", distance)) {
    std::fputs("offset: offset.dat needs a line distance=NUMBER\n", stderr);
    return 1;
  }
  jw::TJGdata data;
  if (!data.OpenTempFile(exchange)) {
    std::fputs("offset: cannot read JWC_TEMP.TXT\n", stderr);
    return 1;
  }
  data.S_Init();  // the first attribute command of each kind is always written
  if (data.Zusun) data.SendMem(u"bz");  // the selection came in paper-size units

  // The selection in the order the host sent it.
  const int32_t n = data.EntNo.Clamp(data.EntN);
  int32_t sent = 0;
  for (int32_t i = 0; i < n; ++i) {
    const jw::TJwwEntNo entry = data.EntNo[i];
    switch (entry.yn) {
      case jw::kEntLine:
        if (data.EntLine.Valid(entry.no)) sent += OffsetLine(data, data.EntLine[entry.no], distance);
        break;
      case jw::kEntCirc:
        if (data.EntCirc.Valid(entry.no)) sent += OffsetCircle(data, data.EntCirc[entry.no], distance);
        break;
      case jw::kEntArc:
        if (data.EntArc.Valid(entry.no)) sent += OffsetArc(data, data.EntArc[entry.no], distance);
        break;
      default: break;  // texts, points, solids, ...: nothing to offset
    }
  }
  // Nothing to offset: the file is left as the host wrote it, which tells
  // the host "no change".
  if (sent == 0) return 0;
  // The host's current layer group and layer become current again.
  data.S_LGrp(data.CurLGrp);
  data.S_Lay(data.CurLay);

  if (!data.SaveTempFile(exchange)) {
    std::fputs("offset: cannot write JWC_TEMP.TXT\n", stderr);
    return 1;
  }
  return 0;
}
