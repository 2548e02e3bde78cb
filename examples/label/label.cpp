// label: an external command that writes the length of each selected line at
// its middle, on the host's current layer in its current text style. With no
// line selected it leaves the host's file alone.
#include <jw/Command.h>
#include <jw/MyFunc.h>

#include <cstdint>
#include <string>

int main() {
  jw::Command cmd("label");  // first: from here on, out of memory is a message
  if (const jw::OpenStatus opened = cmd.Open(); opened != jw::OpenStatus::Ok) return cmd.Report(opened);
  cmd.UseCurrentLayer();
  cmd.UseCurrentTextStyle();
  cmd.Data().S_Mbs(0);  // a text starts at the point it is given
  const int32_t group = cmd.Data().CurLGrp;
  const jw::TextStyle style = cmd.CurrentTextStyle();
  for (const jw::TJwwEntLine& line : cmd.Selected().Lines()) {
    // In real size, whatever the file's units and the line's layer group.
    const jw::Point a = cmd.ToReal({line.x1, line.y1}, line.att.LGrp);
    const jw::Point b = cmd.ToReal({line.x2, line.y2}, line.att.LGrp);
    const double length = jw::PointDistance(a.x, a.y, b.x, b.y);
    if (!(length > 0)) continue;
    // Along the line, to be read from the left (or upwards).
    double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    if (ux < 0 || (ux == 0 && uy < 0)) ux = 0.0 - ux, uy = 0.0 - uy;
    const std::u16string text = jw::FloatToText(jw::DimensionLength(a.x, a.y, b.x, b.y));
    // Centred on the middle, a quarter of its height above the line.
    const jw::TextExtent size = jw::NominalExtent(text, style);
    const double half = cmd.PaperToReal(size.length, group) / 2, above = cmd.PaperToReal(size.height, group) / 4;
    const jw::Point start = cmd.FromReal(
        {(a.x + b.x) / 2 - ux * half - uy * above, (a.y + b.y) / 2 - uy * half + ux * above}, group);
    cmd.Draw().Text(0, start.x, start.y, ux, uy, text);
  }
  return cmd.Report(cmd.Finish());  // no line, nothing drawn: the file stays as it was
}
