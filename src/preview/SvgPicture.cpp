// The document: its frame, the drawing's layer groups, the answer on top and
// the caption that says what the answer adds.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "preview/SvgRenderer.h"

namespace jw::preview::detail {

namespace {

// The shortest digits that read back as the same double, so 100.0 gives "100" and 0.5 gives "0.5".
// That form fits 32 characters for any double, which is why the error code is not looked at.
std::string ShortNumber(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A host name without the blanks the format leaves around it.
std::u16string_view Trimmed(std::u16string_view s) {
  // Blanks are the ASCII space and the ideographic space. A name made of nothing else ends up
  // empty, and the result is a view into the caller's text.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\u3000'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Leaves the group open: the caller writes the closing tag. g, and l when not negative, index the
// hex digits unchecked and must be 0 to 15. Group 2 with layer 10 gives the id "lg2-lyA".
void Renderer::LayerOpen(int32_t g, int32_t l) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool layer = l >= 0;
  out_.Raw("<g id=\"lg");
  out_.Char(kHex[g]);
  if (layer) {
    out_.Raw("-ly");
    out_.Char(kHex[l]);
  }
  out_.Raw("\" inkscape:groupmode=\"layer\" inkscape:label=\"");
  out_.Raw(layer ? "ly" : "lg");
  out_.Char(kHex[layer ? l : g]);
  const TJGdata& d = *drawing_.g;
  // Layers are numbered across all groups, as the layer keys are: layer 3 of group 2 is entry 35.
  const int32_t i = layer ? g * 16 + l : g;
  const TJwwArray<std::u16string>& names = layer ? d.LayName : d.LGrpName;
  const TJwwArray<int32_t>& states = layer ? d.LayStat : d.LGrpStat;
  const std::u16string_view name = names.Valid(i) ? Trimmed(names[i]) : std::u16string_view();
  if (!name.empty()) {
    out_.Char(' ');
    out_.Text(name);
  }
  out_.Raw("\" data-state=\"");
  out_.Int(states.Valid(i) ? states[i] : 0);
  out_.Raw("\">\n");
  if (!name.empty()) {
    out_.Raw("<title>");
    out_.Text(name);
    out_.Raw("</title>\n");
  }
}

// Writes to nothing but s and its own locals, so two calls with separate surveys can run at the
// same time.
void Renderer::Look(int32_t from, int32_t to, bool first, bool share, int32_t pieceEntities, Survey& s) const {
  const TJGdata& d = *drawing_.g;
  // The run each layer has open so far, in file order: none at the start of
  // the list, unknown in the middle.
  std::array<RunEdge, 256> open;
  for (RunEdge& r : open) r.kind = first ? RunEdge::Kind::Closed : RunEdge::Kind::Unknown;
  // The kind and attributes of each layer's last entity, when they alone
  // make its run (lines, circles, arcs, points, marks): the next entity
  // like it goes on in the same run, without working the run out again.
  struct Plain {
    int32_t yn = 0, col = 0, ltp = 0, wid = 0;
    bool operator==(const Plain&) const = default;
  };
  std::array<Plain, 256> plain{};
  for (int32_t i = from; i < to; ++i) {
    Box box;
    const TJwwEntAttr* att = nullptr;
    const bool known = Measure(drawing_, d.EntNo[i], box, att);
    // Both cases go into left and are not drawn, but only an entity that Measure knows counts as
    // left out in the summary.
    if (!known || !box.Usable()) {
      s.left.push_back(i);
      if (known) ++s.leftOut;
      continue;
    }
    s.content.Add(box);
    const int32_t key = Clamp15(att->LGrp) * 16 + Clamp15(att->Lay);
    // A run starts only where the key changes among placed entities. Skipped entries start none:
    // they lie inside the run around them, and their bit keeps them from being drawn.
    if (s.runKey.empty() || s.runKey.back() != key) {
      s.runStart.push_back(i);
      s.runKey.push_back(static_cast<uint8_t>(key));
    }
    if (share) {
      const int32_t yn = d.EntNo[i].yn;
      const bool simple = yn == kEntLine || yn == kEntCirc || yn == kEntArc || yn == kEntPnt || yn == kEntMark;
      const Plain now = simple ? Plain{yn, att->Col, att->Ltp, att->Wid} : Plain{};
      Plain& last = plain[static_cast<size_t>(key)];
      // The entity would carry on the open path, so no cut is possible here and only the counters
      // move.
      if (simple && now == last) {
        ++s.held[static_cast<size_t>(key)];
        ++s.counts[static_cast<size_t>(key)];
        ++s.drawn;
        continue;
      }
      last = now;
      RunEdge begins, leaves;
      RunEdges(drawing_, d.EntNo[i], begins, leaves);
      RunEdge& before = open[static_cast<size_t>(key)];
      const bool opensRun = begins.kind == RunEdge::Kind::Stroke || begins.kind == RunEdge::Kind::Fill;
      // A cut needs proof that a new path begins. An entity that first closes the run always gives
      // it; a stroke or fill does so only when the run before is known and differs, such as a red
      // stroke after a blue one. An Unknown on either side gives no proof.
      const bool cut = begins.kind == RunEdge::Kind::Closed ||
                       (opensRun && before.kind != RunEdge::Kind::Unknown && !begins.Same(before));
      before = leaves;
      int64_t& held = s.held[static_cast<size_t>(key)];
      // Small pieces are not worth a cut, so held grows until a possible cut finds enough. With
      // pieceEntities 512 and the first such place after 700 entities, the cut records 700; entity
      // i itself belongs to the next piece.
      if (cut && held >= pieceEntities) {
        s.cuts.push_back({key, i, held});
        held = 0;
      }
      ++held;
    }
    ++s.counts[static_cast<size_t>(key)];
    ++s.drawn;
  }
}

// A counting sort of the runs by layer key, which keeps file order within each layer. one and two
// must cover adjacent parts of the order list, and both lose their run lists here.
void Renderer::Link(Placement& where, Survey& one, Survey& two, int32_t n) {
  // The second half's runs go on from the first's; the first run holds the
  // entries left out before it.
  const std::size_t skip = !one.runKey.empty() && !two.runKey.empty() && one.runKey.back() == two.runKey.front();
  // A layer that goes on across the middle is one run, not two: 3 runs and 2 runs sharing that key
  // make 4.
  const std::size_t ones = one.runKey.size(), runs = ones + two.runKey.size() - skip;
  auto key = [&](std::size_t r) { return r < ones ? one.runKey[r] : two.runKey[r - ones + skip]; };
  // Each run ends where the next starts, the first starts at 0 and the last ends at n, so together
  // they cover the list without gaps, skipped entries included.
  auto start = [&](std::size_t r) {
    return r == 0 ? 0 : r == runs ? n : r < ones ? one.runStart[r] : two.runStart[r - ones + skip];
  };
  // Counts go one place up, so that the sums become start positions. For runs with keys 5, 2, 5
  // the sums give at[2] = 0, at[5] = 1 and at[6] = 3: key 2 owns run 0, key 5 runs 1 and 2.
  std::array<int32_t, 257>& at = where.layerRuns;
  at.fill(0);
  for (std::size_t r = 0; r < runs; ++r) ++at[key(r) + 1u];
  for (std::size_t k = 0; k < 256; ++k) at[k + 1] += at[k];
  where.runs.resize(runs);
  std::array<int32_t, 256> next;
  std::copy(at.begin(), at.end() - 1, next.begin());
  for (std::size_t r = 0; r < runs; ++r) {
    where.runs[static_cast<size_t>(next[key(r)]++)] = {start(r), start(r + 1)};
  }
  for (Survey* s : {&one, &two}) {
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<int32_t>().swap(s->runStart);
    std::vector<uint8_t>().swap(s->runKey);
  }
}

// Order matters: Scale fills the stroke widths that Stroke hands out, Frame needs the extents of
// drawing, answer and paper together, and CaptionLines may still enlarge the picture, so the size
// is written only after it.
SvgStatus Renderer::Run(SvgSummary& summary) {
  const TJGdata& d = *drawing_.g;
  const int32_t n = OrderCount(d);
  // Pass 1: what has a place, where it is, the runs of each layer and
  // where a layer may be cut.
  Scale();
  const Sharing sharing = SharingSettings();
  const bool share = sharing.helper && n >= sharing.minEntities;
  // Two halves, the second on a helper when it can be had.
  const int32_t mid = share ? n / 128 * 64 : n;
  Survey one, two;
  // A plain bool is enough: the helper writes it and this thread reads it only after the join.
  bool twoFailed = false;
  std::thread second;
  if (mid < n) {
    try {
      second = std::thread([&] {
        try {
          Look(mid, n, false, share, sharing.pieceEntities, two);
        } catch (...) {
          twoFailed = true;
        }
      });
    } catch (...) {
      // No helper: the calling thread looks at both halves.
    }
  }
  // If Look throws on this thread, the helper must be joined before second and the surveys it
  // writes to are destroyed; destroying a joinable std::thread ends the program.
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{second};
  Look(0, mid, true, share, sharing.pieceEntities, one);
  if (second.joinable()) second.join();
  else if (mid < n) Look(mid, n, false, share, sharing.pieceEntities, two);
  if (twoFailed) throw std::bad_alloc();

  Placement where;
  Box content = one.content;
  content.Add(two.content);
  summary.drawn = one.drawn + two.drawn;
  summary.leftOut = one.leftOut + two.leftOut;
  for (std::size_t k = 0; k < 256; ++k) where.counts[k] = one.counts[k] + two.counts[k];
  Link(where, one, two, n);
  // A layer's first piece in the second half began in the first.
  where.cuts = std::move(one.cuts);
  // The second half counted from its own start, so each layer's first cut there gets what the
  // first half still held: 300 held and a cut of 512 make 812. Zeroing before keeps the layer's
  // later cuts as they are.
  for (Placement::Cut c : two.cuts) {
    int64_t& before = one.held[static_cast<size_t>(c.key)];
    c.entities += before;
    before = 0;
    where.cuts.push_back(c);
  }
  if (!one.left.empty() || !two.left.empty()) {
    where.leftOut.assign((static_cast<size_t>(n) + 63) / 64, 0);
    // One bit per order entry, in words of 64: entry 70 is bit 6 of word 1.
    for (const std::vector<int32_t>* left : {&one.left, &two.left}) {
      for (const int32_t i : *left) {
        where.leftOut[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (static_cast<unsigned>(i) & 63);
      }
    }
  }

  const int32_t an = answer_.g ? OrderCount(*answer_.g) : 0;
  std::vector<bool> answerPlaced(static_cast<size_t>(an), false);
  bool answerScales = false;
  double oneScale = 0;
  bool manyScales = false;
  for (int32_t i = 0; i < an; ++i) {
    Box box;
    const TJwwEntAttr* att = nullptr;
    if (!Measure(answer_, answer_.g->EntNo[i], box, att)) continue;
    if (!box.Usable()) {
      ++summary.leftOut;
      continue;
    }
    content.Add(box);
    answerPlaced[static_cast<size_t>(i)] = true;
    ++summary.answerDrawn;
    const double s = answer_.Scale(att->LGrp);
    // Comparing with the previous scale is enough, since the flag stays set once two neighbours
    // differ.
    if (answerScales && s != oneScale) manyScales = true;
    answerScales = true;
    oneScale = s;
  }
  Box paper;
  if (options_.paper) {
    const double s = drawing_.Scale(d.CurLGrp);
    // The sheet is centred on the origin: a width of 841 at scale 100 reaches from -42050 to
    // 42050.
    const double hx = std::fabs(d.ZumenXsize) * 0.5 * s, hy = std::fabs(d.ZumenYsize) * 0.5 * s;
    if (Finite(hx) && Finite(hy)) {
      paper.Add(-hx, -hy);
      paper.Add(hx, hy);
      content.Add(paper);
    }
  }

  // The caption: what the answer does.
  std::string& caption = summary.caption;
  auto part = [&caption](std::string_view s) {
    if (!caption.empty()) caption += "; ";
    caption += s;
  };
  if (drawing_.paper) part("drawing in paper size (bz), placed at the scale of each layer group");
  if (answer_.g) {
    if (summary.answerDrawn == 0) {
      part("answer: no change");
    } else {
      std::string s = "answer: " + std::to_string(summary.answerDrawn) + (summary.answerDrawn == 1 ? " entity" : " entities");
      if (answer_.paper) {
        s += " in paper size (bz), placed at ";
        s += manyScales ? "the scale of each layer group" : "1:" + ShortNumber(oneScale);
      }
      part(s);
    }
  }
  if (summary.leftOut > 0) {
    part(std::to_string(summary.leftOut) + (summary.leftOut == 1 ? " entity" : " entities") +
         " left out (values out of range)");
  }
  if (answer_.g && options_.answerFindings > 0) {
    std::string s = "the host would not take the answer as it is: " + std::to_string(options_.answerFindings) +
                    (options_.answerFindings == 1 ? " finding" : " findings");
    if (!options_.findingsHint.empty()) s += ", see " + options_.findingsHint;
    part(s);
  }

  Frame(content, !caption.empty());
  const std::vector<std::string> captionLines = CaptionLines(caption);
  // Layers are pieces of their own: one cut nowhere is still shared.
  const bool shared = share && summary.drawn >= sharing.minEntities;
  const std::vector<Piece> pieces = Pieces(where, shared);
  // With a single piece there is nothing for a helper to draw ahead.
  const bool helper = shared && pieces.size() > 1;

  // Pass 2: the picture.
  out_.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"");
  out_.Int(static_cast<int64_t>(width_));
  out_.Raw("\" height=\"");
  out_.Int(static_cast<int64_t>(height_));
  out_.Raw("\" viewBox=\"0 0 ");
  out_.Int(static_cast<int64_t>(width_));
  out_.Char(' ');
  out_.Int(static_cast<int64_t>(height_));
  out_.Raw("\" xml:space=\"preserve\">\n<title>");
  if (!d.ZumenFile.empty()) out_.Text(d.ZumenFile);
  else out_.Raw("drawing");
  out_.Raw("</title>\n");
  if (!caption.empty()) {
    out_.Raw("<desc>");
    out_.Utf8Text(caption);
    out_.Raw("</desc>\n");
  }
  out_.Raw("<rect id=\"background\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
  if (!paper.Empty()) {
    out_.Raw("<rect id=\"paper\" x=\"");
    Num(X(paper.x1));
    out_.Raw("\" y=\"");
    // The picture's y axis points down, so the sheet's top edge is y2. Width and height are
    // differences of rounded edges, so the far edges land on the same grid values as X and Y give.
    Num(Y(paper.y2));
    out_.Raw("\" width=\"");
    Num(X(paper.x2) - X(paper.x1));
    out_.Raw("\" height=\"");
    Num(Y(paper.y1) - Y(paper.y2));
    out_.Raw("\" fill=\"none\" stroke=\"#a0a0a0\" stroke-width=\"");
    Num(Px(1));
    out_.Raw("\"/>\n");
  }

  out_.Raw("<g id=\"drawing\" fill=\"none\" stroke-linejoin=\"round\">\n");
  if (!Layers(where, pieces, helper)) return SvgStatus::OutOfMemory;
  out_.Raw("</g>\n");

  if (answer_.g) {
    // While set, colours become the answer colour and strokes are at least 2 px wide.
    highlight_ = true;
    out_.Raw("<g id=\"answer\" inkscape:groupmode=\"layer\" inkscape:label=\"answer\" fill=\"none\" "
             "stroke-linejoin=\"round\">\n<title>answer</title>\n");
    for (int32_t i = 0; i < an && out_.Ok(); ++i) {
      if (answerPlaced[static_cast<size_t>(i)]) DrawEntity(answer_, answer_.g->EntNo[i]);
    }
    // The last path is still open after the loop and must be closed before its group.
    EndRun();
    out_.Raw("</g>\n");
    highlight_ = false;
  }
  if (!caption.empty()) {
    out_.Raw("<text id=\"caption\" x=\"");
    Num(Grid(margin_));
    out_.Raw("\" y=\"");
    // The last line's baseline sits 8 units above the bottom and the others stack upwards: three
    // lines at size 1000 start 8 + 2 × 18 = 44 above it. A caption that is not empty has at least
    // one line, so the subtraction cannot wrap.
    Num(Grid(height_ - 8 * unit_ - static_cast<double>(captionLines.size() - 1) * kCaptionLeading * unit_));
    out_.Raw("\" font-size=\"");
    Num(Px(14));
    out_.Raw("\" fill=\"#000000\" font-family=\"sans-serif\">");
    if (captionLines.size() == 1) {
      out_.Utf8Text(caption);
    } else {
      for (std::size_t i = 0; i < captionLines.size(); ++i) {
        out_.Raw("<tspan x=\"");
        Num(Grid(margin_));
        out_.Raw("\" dy=\"");
        Num(i == 0 ? 0 : Px(kCaptionLeading));
        out_.Raw("\">");
        out_.Utf8Text(captionLines[i]);
        out_.Raw("</tspan>");
      }
    }
    out_.Raw("</text>\n");
  }
  out_.Raw("</svg>\n");
  // The last bytes reach the sink only here, so Ok is asked afterwards.
  out_.Flush();
  return out_.Ok() ? SvgStatus::Ok : SvgStatus::SinkFailed;
}

}  // namespace jw::preview::detail
