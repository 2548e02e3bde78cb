// The renderer: places a drawing and an answer in one frame and writes them
// as SVG paths, texts and layer groups. Its members are spread by concern:
// SvgRenderer.cpp (frame and path elements), SvgDraw.cpp (the entity kinds),
// SvgPicture.cpp (the document, its layers and caption).
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "jw/JwwGaibu.h"
#include "preview/Svg.h"
#include "preview/SvgExtents.h"
#include "preview/SvgGeometry.h"
#include "preview/SvgOut.h"

namespace jw::preview::detail {

struct StrokeStyle {
  uint32_t rgb = 0;
  std::string_view dash;
  int64_t width = 0;  // on the number grid
  bool operator==(const StrokeStyle& o) const { return rgb == o.rgb && dash == o.dash && width == o.width; }
};

// The run of path segments an entity's drawing finds open before it and
// leaves open after it, as far as the entity alone tells.
struct RunEdge {
  enum class Kind : uint8_t {
    Unknown,  // depends on the frame (a text may draw or not)
    Closed,   // begins by closing the run / leaves none open
    Stroke,
    Fill,
  };
  Kind kind = Kind::Unknown;
  StrokeStyle stroke;
  uint32_t fill = 0;
  bool Same(const RunEdge& o) const {
    return kind == o.kind && (kind == Kind::Stroke ? stroke == o.stroke : kind != Kind::Fill || fill == o.fill);
  }
};

// How the layers' entities are shared between the calling thread and a
// helper: pieces of about pieceEntities entities of one layer, each cut
// where the drawing opens a new path run anyway, so that every piece can be
// drawn alone and the pieces' bytes in order are the whole picture's.
struct Sharing {
  int32_t pieceEntities = 512;
  int32_t minEntities = 65536;  // below this the calling thread draws alone
  bool helper = true;
};
// The settings in force; tests change them.
Sharing& SharingSettings();
// For tests: the pieces of the last rendering that shared its layers.
std::atomic<int64_t>& SharedPieces();

class Renderer {
 public:
  Renderer(const TJGdata& drawing, const TJGdata* answer, const SvgOptions& options, SvgSink& sink)
      : drawing_{&drawing, &drawing.LGrpScale, drawing.Zusun},
        answer_{answer, &drawing.LGrpScale, answer != nullptr && answer->Zusun},
        options_(options),
        out_(sink) {}

  SvgStatus Run(SvgSummary& summary);

 private:
  // ---- placing ----
  // The size's part of the frame: pixel unit, grid and margin.
  void Scale();
  void Frame(const Box& content, bool caption);
  // The caption cut into lines that fit the picture's width, which grows
  // when one word would not, and its height for the lines beyond the first.
  std::vector<std::string> CaptionLines(const std::string& caption);
  static constexpr double kCaptionLeading = 18;  // between caption lines, in pixels at the default size
  int64_t X(double x) const { return Grid((x * 0.5 - minX_ * 0.5) * k_ + margin_); }
  int64_t Y(double y) const { return Grid((maxY_ * 0.5 - y * 0.5) * k_ + margin_); }
  int64_t Len(double d) const { return Grid(d * 0.5 * k_); }
  int64_t Px(double px) const { return Grid(px * unit_); }
  int64_t Grid(double v) const {
    v *= gridScale_;
    if (!(v > -1e15)) v = -1e15;
    if (!(v < 1e15)) v = 1e15;
    return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5);
  }
  void Num(int64_t v) { out_.Fixed(v, decimals_); }
  void Pair(int64_t x, int64_t y) {
    Num(x);
    out_.Char(' ');
    Num(y);
  }

  // ---- elements ----
  void EndRun();
  void StrokeRun(const StrokeStyle& s);
  void FillRun(uint32_t rgb);
  void MoveTo(int64_t x, int64_t y);
  void LineTo(int64_t x, int64_t y);
  void Segment(double x1, double y1, double x2, double y2);
  void EllipsePath(const Ellipse& e, bool moveFirst);
  void Disc(double x, double y, double rpx);

  // ---- entities ----
  struct Draw;
  uint32_t Colour(int32_t code) const { return highlight_ ? options_.answerColour : DrawColour(code); }
  uint32_t SolidColour(const TJwwEntAttr& att, int32_t color) const;
  StrokeStyle Stroke(uint32_t rgb, int32_t ltp, int32_t wid, double minPx) const;
  StrokeStyle LineStroke(const TJwwEntAttr& att) const { return Stroke(Colour(att.Col), att.Ltp, att.Wid, 0); }
  StrokeStyle SolidStroke(const TJwwEntAttr& att, int32_t color) const {
    return Stroke(SolidColour(att, color), 1, att.Wid, 2);
  }
  StrokeStyle MarkStroke(const TJwwEntAttr& att) const { return Stroke(Colour(att.Col), 1, 0, 0); }
  // The run an entity's drawing begins with (first) and leaves (last).
  struct Edges;
  void RunEdges(const Source& src, const TJwwEntNo& e, RunEdge& first, RunEdge& last) const;
  void Text(const TJwwEntText& t, const Source& src);
  void DrawEntity(const Source& src, const TJwwEntNo& e);

  // ---- the document ----
  // Where each drawing entity goes, from the first pass, so that the second
  // neither measures nor visits an entity twice: the order list as runs of
  // entries of one layer key (group × 16 + layer), put together by layer,
  // and a bit for each entity left out (none at all while every entity has
  // a place). Runs, not a key per entity: files change layers every few
  // entities, and the memory is the reader's.
  struct Placement {
    struct Run {
      int32_t from, to;
    };
    std::vector<Run> runs;
    std::array<int32_t, 257> layerRuns{};  // layer key k's: layerRuns[k] to layerRuns[k + 1]
    std::vector<uint64_t> leftOut;
    std::array<int64_t, 256> counts{};
    // Where a layer may be cut when shared: before the entry at, whose
    // drawing opens a new path run whatever came before it in its layer;
    // entities is what the piece before it holds.
    struct Cut {
      int32_t key, at;
      int64_t entities;
    };
    std::vector<Cut> cuts;
    bool Placed(int32_t i) const {
      return leftOut.empty() || !((leftOut[static_cast<size_t>(i) >> 6] >> (static_cast<unsigned>(i) & 63)) & 1);
    }
  };
  // The entities of one layer key from order entry from to entry to, with
  // the layer's opening tags before them (and the group's, when the key
  // before it with entities, prevKey, is of another group) or its closing
  // tag after them.
  struct Piece {
    int32_t key, from, to;
    int32_t run;      // the run that holds entry from
    int32_t prevKey;  // -1: none
    int64_t entities;
    bool opens, closes;
  };
  // What the first pass finds in the order entries from..to: the part of
  // the Placement they make, and what the drawing's summary counts.
  struct Survey {
    Box content;
    int64_t drawn = 0, leftOut = 0;
    std::vector<int32_t> runStart, left;  // left: the entries left out
    std::vector<uint8_t> runKey;
    std::array<int64_t, 256> counts{};
    std::array<int64_t, 256> held{};  // entities after the last cut of each layer
    std::vector<Placement::Cut> cuts;
  };
  // first: whether from is the order list's first entry, where each layer
  // begins with no run open; else nothing is known of the runs before.
  void Look(int32_t from, int32_t to, bool first, bool share, int32_t pieceEntities, Survey& s) const;
  // One piece per layer, or with shared the layers cut where they may be.
  std::vector<Piece> Pieces(Placement& where, bool shared) const;
  // The runs of the order list in halves' surveys put together.
  static void Link(Placement& where, Survey& one, Survey& two, int32_t n);
  void DrawPiece(const Placement& where, const Piece& p);
  // Draws the pieces in order into out_, with a helper thread drawing the
  // ones ahead into buffers when it can be had. False when out of memory.
  bool Layers(const Placement& where, const std::vector<Piece>& pieces, bool helper);
  // A renderer for the helper: the same frame, another sink.
  void TakeFrame(const Renderer& o);
  // Opens the group of layer group g, or with l >= 0 the group of its layer l.
  void LayerOpen(int32_t g, int32_t l);

  Source drawing_, answer_;
  const SvgOptions& options_;
  Out out_;

  double minX_ = 0, maxY_ = 0, k_ = 1, margin_ = 0, unit_ = 1, gridScale_ = 100;
  // The stroke widths of the common line widths on the grid, at least 0 and
  // at least 2 px, from Scale: every entity asks.
  static constexpr std::size_t kWidths = 256;
  std::array<std::array<int64_t, kWidths>, 2> widths_{};
  int decimals_ = 2;
  double width_ = 0, height_ = 0;
  bool highlight_ = false;

  enum class Run { None, Stroke, Fill } run_ = Run::None;
  StrokeStyle stroke_;
  uint32_t fill_ = 0;
  int32_t runSegments_ = 0;
  bool haveEnd_ = false;
  int64_t endX_ = 0, endY_ = 0;
};

}  // namespace jw::preview::detail
