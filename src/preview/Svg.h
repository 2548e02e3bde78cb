// A picture of an exchange object as SVG: every entity the reader loads,
// one group per layer, and optionally an answer drawn on top in one
// highlight colour. The picture is written piece by piece to a sink and is
// never held whole. Reads only TJGdata's public fields. No exception leaves
// this interface.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"

namespace jw::preview {

// Receives the picture in pieces, in order, always on the thread that
// called RenderSvg (a large drawing is drawn with the help of a second
// thread, which never touches the sink). False stops the rendering.
class SvgSink {
 public:
  virtual ~SvgSink() = default;
  virtual bool Put(std::string_view bytes) = 0;
};

struct SvgOptions {
  bool paper = false;                 // draw the sheet's frame
  uint32_t answerColour = 0xFF5500;   // 0xRRGGBB
  int32_t size = 1000;                // longest side of the picture, in pixels
  static constexpr int32_t kMinSize = 100;
  static constexpr int32_t kMaxSize = 20000;
  // What the answer reader found in the answer, for the caption to say; and
  // where to look for the findings (a command line, UTF-8).
  int64_t answerFindings = 0;
  std::string findingsHint;
};

enum class SvgStatus { Ok, SinkFailed, OutOfMemory };

// What a rendering drew, for messages.
struct SvgSummary {
  int64_t drawn = 0;           // entities of the drawing
  int64_t answerDrawn = 0;     // entities of the answer
  int64_t leftOut = 0;         // entities whose values cannot be placed (infinite)
  std::string caption;         // the caption line, UTF-8; empty when none
};

// answer may be null. summary, when given, is filled even on failure.
SvgStatus RenderSvg(const TJGdata& drawing, const TJGdata* answer, const SvgOptions& options, SvgSink& sink,
                    SvgSummary* summary = nullptr);

enum class SvgFileStatus { Ok, CannotOpen, CannotWrite, OutOfMemory };

// Renders into the file path, which is replaced whole or not at all (see
// AtomicFileWriter).
SvgFileStatus WriteSvgFile(const std::u16string& path, const TJGdata& drawing, const TJGdata* answer,
                           const SvgOptions& options, SvgSummary* summary = nullptr);

// The documented tables, shared with the command's help text.
// ColToRGB of a host colour code as 0xRRGGBB, or -1 for a code it does not know.
int32_t HostColour(int32_t code);
// The colour drawn for a host colour code, with the fallback palette.
uint32_t DrawColour(int32_t code);
// The dash pattern of a line-type code in pixels at the default size, "" for solid.
std::string_view DashPattern(int32_t ltp);
// The stroke width of a line width in pixels at the default size.
double StrokeWidth(int32_t wid);

}  // namespace jw::preview
