// offset: an external command that answers the host's selection with every
// line, arc and circle moved sideways by a distance from offset.dat, each on
// its own layer group and layer, in its own colour, line type and width.
//
// The host writes JWC_TEMP.TXT into the program's folder, runs the program
// and reads the file back as commands. offset.dat, beside them, holds a line
// "distance=NUMBER": a positive distance moves lines to their left (seen from
// their first point towards their second) and makes circles and arcs larger.
#include <jw/Command.h>
#include <jw/Numbers.h>
#include <jw/Platform.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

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

void OffsetLine(jw::Command& cmd, const jw::TJwwEntLine& line, double distance) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0)) return;  // no direction, so no side
  // The left normal, scaled to the distance.
  const double ox = -dy / length * distance, oy = dx / length * distance;
  cmd.With(line.att).Line(line.x1 + ox, line.y1 + oy, line.x2 + ox, line.y2 + oy);
}

}  // namespace

int main() {
  jw::Command cmd("offset");  // first: from here on, out of memory is a message
  double distance = 0;
  if (!ReadDistance(jw::ProgramFolder() + u"offset.dat", distance)) {
    std::fputs("offset: offset.dat needs a line distance=NUMBER\n", stderr);
    return 1;
  }
  if (const jw::OpenStatus opened = cmd.Open(); opened != jw::OpenStatus::Ok) return cmd.Report(opened);

  // The selection in the host's order; each copy with its original's
  // attributes. What the offset leaves with no size (a circle offset inwards
  // past its centre) is not drawn, and its attributes are not sent.
  for (const jw::Entity entity : cmd.Selected()) {
    if (const jw::TJwwEntLine* line = entity.Line()) {
      OffsetLine(cmd, *line, distance);
    } else if (const jw::TJwwEntCircle* circle = entity.Circle()) {
      cmd.With(circle->att).Circle(circle->cx, circle->cy, circle->cr + distance);
    } else if (const jw::TJwwEntArc* arc = entity.Arc(); arc != nullptr && arc->he == 1) {
      // Only a circular arc has an arc as its offset; an elliptical one
      // (flatness other than 1) is left out.
      cmd.With(arc->att).Arc(arc->cx, arc->cy, arc->cr + distance, arc->sa, arc->ea, arc->he, arc->ka);
    }
  }
  // Nothing offset: the file is left as the host wrote it ("no change").
  return cmd.Report(cmd.Finish());
}
