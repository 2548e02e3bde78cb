// An external command in a few lines: the plumbing every command repeats
// (opening the host's file beside the program, walking the selection,
// drawing with an entity's own attributes, paper and real size, finishing)
// over one TJGdata. Every drawing goes through TJGdata's own commands, so
// the answer holds exactly the bytes that the same calls on TJGdata write;
// Data() gives the object itself for anything this layer does not cover.
// No exception leaves this interface.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace jw {

// A point, in whichever coordinates its user says.
struct Point {
  double x = 0, y = 0;
};

// ---- the selection ----

// One selected entity: its kind (kEntLine ... kEntSldG) and its record. Each
// accessor gives the record when the entity is of that kind, else nullptr.
class Entity {
 public:
  [[nodiscard]] int32_t Kind() const noexcept { return kind_; }
  // The attributes the entity carries (a dimension's own, not its line's).
  [[nodiscard]] const TJwwEntAttr& Attributes() const noexcept;

  [[nodiscard]] const TJwwEntLine* Line() const noexcept { return As<TJwwEntLine>(kEntLine); }
  [[nodiscard]] const TJwwEntCircle* Circle() const noexcept { return As<TJwwEntCircle>(kEntCirc); }
  [[nodiscard]] const TJwwEntArc* Arc() const noexcept { return As<TJwwEntArc>(kEntArc); }
  [[nodiscard]] const TJwwEntText* Text() const noexcept { return As<TJwwEntText>(kEntText); }
  [[nodiscard]] const TJwwEntPnt* Point() const noexcept { return As<TJwwEntPnt>(kEntPnt); }
  [[nodiscard]] const TJwwEntMark* Mark() const noexcept { return As<TJwwEntMark>(kEntMark); }
  [[nodiscard]] const TJwwEntDim* Dimension() const noexcept { return As<TJwwEntDim>(kEntDim); }
  [[nodiscard]] const TJwwEntBlk* Block() const noexcept { return As<TJwwEntBlk>(kEntBlk); }
  [[nodiscard]] const TJwwEntSld2* Solid2() const noexcept { return As<TJwwEntSld2>(kEntSld2); }
  [[nodiscard]] const TJwwEntSld3* Solid3() const noexcept { return As<TJwwEntSld3>(kEntSld3); }
  [[nodiscard]] const TJwwEntSld4* Solid4() const noexcept { return As<TJwwEntSld4>(kEntSld4); }
  [[nodiscard]] const TJwwEntSldC* SolidC() const noexcept { return As<TJwwEntSldC>(kEntSldC); }  // "sc"
  [[nodiscard]] const TJwwEntSldC* SolidE() const noexcept { return As<TJwwEntSldC>(kEntSldE); }  // "se"
  [[nodiscard]] const TJwwEntSldD* SolidO() const noexcept { return As<TJwwEntSldD>(kEntSldO); }
  [[nodiscard]] const TJwwEntSldD* SolidG() const noexcept { return As<TJwwEntSldD>(kEntSldG); }

 private:
  friend class Selection;
  Entity(int32_t kind, const void* record) noexcept : kind_(kind), record_(record) {}
  template <class Record>
  const Record* As(int32_t kind) const noexcept {
    return kind_ == kind ? static_cast<const Record*>(record_) : nullptr;
  }
  int32_t kind_;
  const void* record_;
};

// The entities of a TJGdata in the host's order (EntNo). An entry that names
// no entity is skipped: an unknown kind, or an index outside the first
// count entries of its kind's array. Valid while the object's store does
// not change.
class Selection {
 public:
  explicit Selection(const TJGdata& data) noexcept : g_(&data) {}

  // Every selected entity, as an Entity.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entity;

    iterator() noexcept = default;
    iterator(const TJGdata* g, int32_t i) noexcept : g_(g), i_(i) {}
    Entity operator*() const noexcept { return Selection::EntityAt(*g_, i_); }
    iterator& operator++() noexcept {
      i_ = Selection::Seek(*g_, i_ + 1, 0);
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& other) const noexcept { return i_ == other.i_; }

   private:
    const TJGdata* g_ = nullptr;
    int32_t i_ = 0;
  };

  // The selected entities of one kind, in the host's order, as their records.
  template <class Record>
  class Range {
   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = Record;
      using difference_type = std::ptrdiff_t;
      using pointer = const Record*;
      using reference = const Record&;

      iterator() noexcept = default;
      iterator(const TJGdata* g, int32_t i, int32_t kind) noexcept : g_(g), i_(i), kind_(kind) {}
      const Record& operator*() const noexcept { return *static_cast<const Record*>(Selection::RecordAt(*g_, i_)); }
      const Record* operator->() const noexcept { return &**this; }
      iterator& operator++() noexcept {
        i_ = Selection::Seek(*g_, i_ + 1, kind_);
        return *this;
      }
      iterator operator++(int) noexcept {
        iterator was = *this;
        ++*this;
        return was;
      }
      bool operator==(const iterator& other) const noexcept { return i_ == other.i_; }

     private:
      const TJGdata* g_ = nullptr;
      int32_t i_ = 0, kind_ = 0;
    };

    Range(const TJGdata* g, int32_t kind) noexcept : g_(g), kind_(kind) {}
    [[nodiscard]] iterator begin() const noexcept { return {g_, Selection::Seek(*g_, 0, kind_), kind_}; }
    [[nodiscard]] iterator end() const noexcept { return {g_, Selection::End(*g_), kind_}; }
    [[nodiscard]] bool empty() const noexcept { return begin() == end(); }

   private:
    const TJGdata* g_;
    int32_t kind_;
  };

  [[nodiscard]] iterator begin() const noexcept { return {g_, Seek(*g_, 0, 0)}; }
  [[nodiscard]] iterator end() const noexcept { return {g_, End(*g_)}; }
  [[nodiscard]] bool empty() const noexcept { return begin() == end(); }

  [[nodiscard]] Range<TJwwEntLine> Lines() const noexcept { return {g_, kEntLine}; }
  [[nodiscard]] Range<TJwwEntCircle> Circles() const noexcept { return {g_, kEntCirc}; }
  [[nodiscard]] Range<TJwwEntArc> Arcs() const noexcept { return {g_, kEntArc}; }
  [[nodiscard]] Range<TJwwEntText> Texts() const noexcept { return {g_, kEntText}; }
  [[nodiscard]] Range<TJwwEntPnt> Points() const noexcept { return {g_, kEntPnt}; }
  [[nodiscard]] Range<TJwwEntMark> Marks() const noexcept { return {g_, kEntMark}; }
  [[nodiscard]] Range<TJwwEntDim> Dimensions() const noexcept { return {g_, kEntDim}; }
  [[nodiscard]] Range<TJwwEntBlk> Blocks() const noexcept { return {g_, kEntBlk}; }
  [[nodiscard]] Range<TJwwEntSld2> Solids2() const noexcept { return {g_, kEntSld2}; }
  [[nodiscard]] Range<TJwwEntSld3> Solids3() const noexcept { return {g_, kEntSld3}; }
  [[nodiscard]] Range<TJwwEntSld4> Solids4() const noexcept { return {g_, kEntSld4}; }
  [[nodiscard]] Range<TJwwEntSldC> SolidsC() const noexcept { return {g_, kEntSldC}; }
  [[nodiscard]] Range<TJwwEntSldC> SolidsE() const noexcept { return {g_, kEntSldE}; }
  [[nodiscard]] Range<TJwwEntSldD> SolidsO() const noexcept { return {g_, kEntSldO}; }
  [[nodiscard]] Range<TJwwEntSldD> SolidsG() const noexcept { return {g_, kEntSldG}; }

 private:
  // The first order entry at or after i that names an entity of this kind
  // (0: of any kind), or End.
  static int32_t Seek(const TJGdata& g, int32_t i, int32_t kind) noexcept;
  static int32_t End(const TJGdata& g) noexcept;
  // The record entry i names (nullptr when it names none), and as an Entity.
  static const void* RecordAt(const TJGdata& g, int32_t i) noexcept;
  static Entity EntityAt(const TJGdata& g, int32_t i) noexcept;

  const TJGdata* g_;
};

// ---- texts ----

// A text style: 1 to 10 one of the host's table (Mojisyu), 0 the free style.
// Sizes are paper millimetres: character width, height and the spacing
// between characters (the D value); colour is the host's colour code.
struct TextStyle {
  int32_t number = 0;
  double width = 0, height = 0, spacing = 0;
  int32_t colour = 0;
};

// The style a stored text was read with (its cn, mw, mh, md and colour).
[[nodiscard]] TextStyle StyleOf(const TJwwEntText& text) noexcept;

// How much room a text takes along its direction (length) and across it
// (height), in paper millimetres, from the style alone. Nominal: the host's
// font decides the size it draws. A half-width character (ASCII, half-width
// katakana) takes half the width, any other character (a surrogate pair is
// one) the whole width, with the spacing between neighbours; control
// characters take none, as they are never sent.
struct TextExtent {
  double length = 0, height = 0;
};
[[nodiscard]] TextExtent NominalExtent(std::u16string_view text, const TextStyle& style) noexcept;

// ---- opening and finishing ----

// Why Open could not load the host's file, or Ok.
enum class [[nodiscard]] OpenStatus : uint8_t {
  Ok,
  NoFolder,     // the program's own path could not be found
  Missing,      // no such file: the host writes it before it starts the command
  NotAFile,     // a folder, a device, ...
  ReadError,    // there, but it cannot be read (whole)
  OutOfMemory,  // it did not fit in memory
};

// How Finish ended.
enum class [[nodiscard]] FinishStatus : uint8_t {
  Saved,        // the answer was written
  Unchanged,    // nothing was drawn: the host's file is left as it was, "no change"
  WriteFailed,  // the answer could not be written (nor is the host's file left to be read as one)
  Failed,       // the object failed (TJGdata::Failed): nothing was written
  NotOpened,    // Open never succeeded: nothing was written
};

// The folder of the running program with its final separator, where the
// host puts JWC_TEMP.TXT; empty when it cannot be found.
[[nodiscard]] std::u16string ProgramFolder() noexcept;

class Command;

// Draws through TJGdata's commands and says whether the drawing was sent, by
// the drawing commands' own rules (a line of no length, a radius at or below
// the tolerance, a blank text, ... draw nothing). A pen with an entity's
// attributes (Command::With) sends them first, each only when it differs
// from the one sent last and its z-marks every time, and nothing at all for
// what draws nothing, so that its marks never land on the next entity:
//   lines, polylines, circles, arcs, dimensions: S_LGrp, S_Lay, S_Col and
//     S_Ltp with the host's codes (mode 0), S_Wid, S_Attr;
//   points and marks: the colour as the point colour (S_PCol), no line type;
//   texts: layer group, layer and marks; the colour is the text style's;
//   solids: as lines, without the line type, and the width only for the
//     two-point and "se" solids.
// Colour code 10, the colour of an RGB value, goes with the pen's RGB value
// (S_SCol), for lines as for solids. Otherwise these are the attributes the
// store's re-emission sends for each kind.
class Pen {
 public:
  bool Line(double x1, double y1, double x2, double y2) noexcept;
  // The segments between consecutive points, between "pl" and "#": one
  // polyline for the host. Nothing when no segment draws.
  bool Polyline(std::span<const jw::Point> points) noexcept;
  bool Point(double x, double y) noexcept;
  bool Mark(double x, double y, double factor, double angle, int32_t code) noexcept;
  bool Circle(double x, double y, double r) noexcept;
  bool Arc(double x, double y, double r, double start, double end, double flatness, double tilt) noexcept;
  // kind 0 to 9 ("ch" ...); (dx, dy) the direction the text runs along.
  bool Text(int32_t kind, double x, double y, double dx, double dy, const std::u16string& text) noexcept;
  bool Dimension(double lx1, double ly1, double lx2, double ly2, double tx, double ty, double dx, double dy,
                 const std::u16string& text) noexcept;
  bool Solid2(double x1, double y1, double x2, double y2) noexcept;
  bool Solid3(double x1, double y1, double x2, double y2, double x3, double y3) noexcept;
  bool Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) noexcept;
  bool SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t code) noexcept;
  bool SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t code) noexcept;
  bool SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept;
  bool SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept;

 private:
  friend class Command;
  enum class Kind : uint8_t { Stroke, Point, Text, Solid, SolidWithWidth };
  Pen(Command& command, const TJwwEntAttr* att, int32_t rgb) noexcept;
  // Sends the attributes of a drawing of this kind that draws, then counts
  // it; false, with nothing sent, for one that does not.
  bool Begin(bool draws, Kind kind) noexcept;
  bool End() noexcept;

  Command* command_;
  TJwwEntAttr att_{};
  bool withAttributes_ = false;
  int32_t rgb_ = 0;
};

// One run of an external command: the host's file beside the program,
// loaded, answered (or left alone) and saved.
//
//   jw::Command cmd("mycommand");            // first thing in main
//   if (const jw::OpenStatus st = cmd.Open(); st != jw::OpenStatus::Ok) return cmd.Report(st);
//   for (const jw::TJwwEntLine& line : cmd.Selected().Lines()) cmd.With(line.att).Line(...);
//   return cmd.Report(cmd.Finish());
class Command {
 public:
  // From here until the object goes, running out of memory ends the program
  // with "NAME: out of memory" and exit status 2 (OutOfMemoryExit). The
  // name (up to 63 bytes are kept) opens every message.
  explicit Command(std::string_view name) noexcept;
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Loads JWC_TEMP.TXT from the program's folder (Open(path) from anywhere),
  // arms the attribute commands (S_Init) and, when the host's coordinates
  // are paper size (Zusun), starts the answer with "bz" so that the answer's
  // are too.
  OpenStatus Open() noexcept;
  OpenStatus Open(const std::u16string& path) noexcept;

  // Leaves the file alone when nothing was drawn through this object's pens.
  // Otherwise gives the host its current layer group and layer back
  // (S_LGrp(CurLGrp), S_Lay(CurLay)), counts the characters the answer's
  // encoding cannot hold (LostCharacters) and saves (SaveTempFile).
  FinishStatus Finish() noexcept;

  // What a status means for the user, starting with the command's name;
  // empty for Ok and Unchanged, and for Saved unless characters were lost.
  [[nodiscard]] std::string Explain(OpenStatus status) const noexcept;
  [[nodiscard]] std::string Explain(FinishStatus status) const noexcept;
  // Writes Explain(status) to standard error, when there is something to
  // say, and returns the exit status for it: 0 for Ok, Saved and Unchanged,
  // else 1.
  int Report(OpenStatus status) const noexcept;
  int Report(FinishStatus status) const noexcept;

  // The selected entities, in the host's order.
  [[nodiscard]] Selection Selected() const noexcept { return Selection(data_); }

  // A pen with the attributes sent last; one with an entity's own
  // attributes (rgb: the colour for colour code 10, as red + 256 green +
  // 65536 blue; a solid record's Color).
  [[nodiscard]] Pen Draw() noexcept { return Pen(*this, nullptr, 0); }
  [[nodiscard]] Pen With(const TJwwEntAttr& att, int32_t rgb = 0) noexcept { return Pen(*this, &att, rgb); }
  // How many drawings the pens sent.
  [[nodiscard]] int32_t Drawn() const noexcept { return drawn_; }

  // The host's current layer group and layer (S_LGrp, S_Lay), and its
  // current text style (S_Mjs of the style CurrentTextStyle gives).
  void UseCurrentLayer() noexcept;
  void UseCurrentTextStyle() noexcept;
  void UseTextStyle(const TextStyle& style) noexcept;
  // The host's current text style: style CurMjs of its table, or the free
  // style with CurMjsW, CurMjsH, CurMjsD and CurMjsC.
  [[nodiscard]] TextStyle CurrentTextStyle() const noexcept;

  // ---- paper and real size ----
  // The scale of a layer group: LGrpScale[lgrp], or 1 for a group outside
  // 0 to 15 and for a scale that is not a positive finite number.
  [[nodiscard]] double Scale(int32_t lgrp) const noexcept;
  // Paper millimetres on layer group lgrp in real size, and back (text
  // sizes are always paper millimetres).
  [[nodiscard]] double PaperToReal(double length, int32_t lgrp) const noexcept { return length * Scale(lgrp); }
  [[nodiscard]] double RealToPaper(double length, int32_t lgrp) const noexcept { return length / Scale(lgrp); }
  [[nodiscard]] jw::Point PaperToReal(jw::Point p, int32_t lgrp) const noexcept;
  [[nodiscard]] jw::Point RealToPaper(jw::Point p, int32_t lgrp) const noexcept;
  // Coordinates as the host's file gives them and the answer takes them
  // (paper size when Zusun) in real size, and real size in them.
  [[nodiscard]] double ToReal(double length, int32_t lgrp) const noexcept;
  [[nodiscard]] double FromReal(double length, int32_t lgrp) const noexcept;
  [[nodiscard]] jw::Point ToReal(jw::Point p, int32_t lgrp) const noexcept;
  [[nodiscard]] jw::Point FromReal(jw::Point p, int32_t lgrp) const noexcept;

  // ---- texts ----
  // Whether every character of text reaches the host as it is in the
  // answer's encoding: UTF-8 when the host's file was (MojiCode), else the
  // ANSI code page, where a character it lacks becomes "?". An unpaired
  // surrogate fits neither. False also when memory runs out.
  [[nodiscard]] bool Encodable(std::u16string_view text) const noexcept;
  // The characters of the answer that the last Finish found the encoding
  // could not hold, and so saved as something else ("?" in the ANSI code
  // page); 0 before; -1 when memory ran out counting.
  [[nodiscard]] int32_t LostCharacters() const noexcept { return lost_; }

  // The exchange object and the file Open read.
  [[nodiscard]] TJGdata& Data() noexcept { return data_; }
  [[nodiscard]] const TJGdata& Data() const noexcept { return data_; }
  [[nodiscard]] const std::u16string& Path() const noexcept { return path_; }

 private:
  friend class Pen;

  // The name messages start with, and the out-of-memory message.
  struct Name {
    explicit Name(std::string_view name) noexcept;
    char text[64] = {};
    char outOfMemory[96] = {};
  };
  Name name_;
  // Before the object, so that it covers the object's whole life.
  OutOfMemoryExit oom_;
  TJGdata data_;
  std::u16string path_;
  bool opened_ = false;
  int32_t drawn_ = 0;
  int32_t lost_ = 0;
};

}  // namespace jw
