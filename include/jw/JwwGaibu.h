// TJGdata: the exchange object for the host's exchange file JWC_TEMP.TXT.
// It reads the host's environment and entities, keeps an entity store, and
// writes drawing commands back. No exception leaves this interface: an
// operation that runs out of memory leaves the object failed (see Failed).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "jw/JwwArray.h"
#include "jw/JwwMem.h"
#include "jw/Platform.h"

namespace jw {

// Entity kind codes (TJwwEntNo::yn). The solids: 9 to 11 the point solids
// ("sl" with two to four points); 12 the circular solid "sc" (S_SolidC,
// EntSldC); 13 the circular solid "se", which S_SolidD and A_SolidD write
// and store, kept in EntSldE: there is no kEntSldD, and its records are
// TJwwEntSldC (an integer code fl, like "sc"); 14 and 15 the ring solids "so"
// and "sg" (S_SolidO/G, EntSldO/G), kept as TJwwEntSldD (an inner radius ri).
enum : int32_t {
  kEntLine = 1, kEntCirc = 2, kEntArc = 3, kEntText = 4, kEntPnt = 5, kEntMark = 6, kEntDim = 7,
  kEntBlk = 8, kEntSld2 = 9, kEntSld3 = 10, kEntSld4 = 11, kEntSldC = 12, kEntSldE = 13,
  kEntSldO = 14, kEntSldG = 15,
};

struct TJwwIndPoint {
  bool flg = false;
  double x = 0, y = 0;
  int32_t sta = 0;
};

struct TJwwEntNo {
  int32_t yn = 0, no = 0;
};

struct TJwwEntAttr {
  int32_t IPNo = 0, LGrp = 0, Lay = 0, Col = 0, Ltp = 0, Wid = 0, Attr = 0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int32_t CrvNo = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0, sa = 0, ea = 0, he = 0, ka = 0;
};

struct TJwwEntText {
  TJwwEntAttr att;
  int32_t no = 0, cc = 0, cn = 0;
  double mw = 0, mh = 0, md = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::u16string fo, st;
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0, py = 0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0, py = 0, bai = 0, ang = 0;
  int32_t cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0, py = 0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

// A circular solid, "sc" (EntSldC) or "se" (EntSldE): fl is its code.
struct TJwwEntSldC {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  int32_t fl = 0;
};

// A ring solid, "so" (EntSldO) or "sg" (EntSldG): ri is its inner radius.
// (Not the record of S_SolidD, whose solids are TJwwEntSldC in EntSldE.)
struct TJwwEntSldD {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0, ri = 0;
};

struct TJwwPLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One of the host's text styles 1 to 10.
struct TJwwMojisyu {
  double W = 3.0, H = 3.0, D = 0.0;
  int32_t C = 2;
};

// The working state the commands share: which attribute each S_ command
// last sent (and whether it must be sent again, Flg*), what the A_ setters
// give the next stored entity, and the marks and brackets of the entity
// being read. These initialisers are the state after construction and
// DataInit; S_Init returns every attribute to them (WorkState() reads it).
struct TJwwWorkState {
  bool FlgLGrp = true, FlgLay = true, FlgCol = true, FlgLtp = true, FlgWid = true, FlgMjs = true, FlgMbs = true,
       FlgFont = true, FlgPCol = true, FlgSCol = true;
  int32_t IPNo = 0, LGrp = 0, Lay = 0, Col = 1, Ltp = 1, Wid = 0, Mjs = 1;
  double MjsW = 2.0, MjsH = 2.0, MjsD = 0.0;
  int32_t MjsC = 1, Mbs = 0;
  std::u16string Font = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";  // full-width MS, then Gothic in kana
  int32_t Attr = 0, CrvNo = 0;
  bool CrvFl = false, DimFl = false;
  int32_t PtCol = 1, SlCol = 0;
};

// Why an object failed (TJGdata::Failure).
enum class TJwwFailure : uint8_t {
  None,
  OutOfMemory,  // memory ran out inside an operation
  EscapeHook,   // the Escape hook (SetEscapeHook) threw during a bulk send
};

class TJwwReader;  // fills this object from an exchange file (JwwReader.h)
namespace detail {
class NumberTexts;  // not API
}

class TJGdata {
 public:
  TJGdata() noexcept;
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  // ---- lifecycle, buffer, answer file (core) ----
  // Every field to its initial value; the object is no longer failed.
  void DataInit() noexcept;
  void DataFree() noexcept;
  void StopJwwGaibu() noexcept;
  // Writes the answer at fn. False when it could not be written (the file is
  // then deleted when it exists, so the host never reads its input back as
  // commands), and false without touching fn when the object has failed.
  [[nodiscard]] bool SaveTempFile(const std::u16string& fn) noexcept;
  // Streams the answer into fn while it grows, for a caller that never reads
  // t_Mem back: completed lines are handed to the file and forgotten, so a
  // large answer is never held whole. SaveTempFile(fn) then completes the
  // file, which is written whole or not at all; CommitStreamedAnswer does the
  // same but leaves fn as it was on failure. StopJwwGaibu discards what was
  // handed off, as it empties the buffer; DataInit ends the streaming, and a
  // SaveTempFile to another path fails. While streaming, t_Mem, t_MemN and
  // AnswerBytes hold only what is not yet handed off, and the caller must
  // not write t_MemN. False, with nothing changed, when fn cannot be opened.
  [[nodiscard]] bool StreamTempFile(const std::u16string& fn) noexcept;
  [[nodiscard]] bool CommitStreamedAnswer() noexcept;
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) noexcept;
  // Re-arms the attribute commands: the next S_LGrp, S_Lay, S_Col, ... is
  // written whatever its value, and the working attributes return to
  // TJwwWorkState's initial values. Call it after OpenTempFile (or
  // LoadTempBytes) and before the first command: reading the host's file
  // leaves the file's last attribute values as the ones "sent", and a
  // command equal to one of them would otherwise be dropped without a word.
  void S_Init() noexcept;
  void SendMem(const std::u16string& s) noexcept;
  void SendMem(std::u16string&& s) noexcept;
  void S_Comment(const std::u16string& s) noexcept;
  // The answer as the bytes SaveTempFile writes; empty (never a valid
  // answer) when memory runs out building it.
  [[nodiscard]] std::string AnswerBytes() const noexcept;
  // The same bytes without copying them where the buffer already holds them
  // as written; otherwise built into scratch. Valid until the buffer changes.
  // Empty when memory runs out.
  [[nodiscard]] std::string_view AnswerBytes(std::string& scratch) const noexcept;
  // Default values, with an empty font name, when memory runs out copying
  // the font name.
  [[nodiscard]] TJwwWorkState WorkState() const noexcept;

  // True once memory ran out inside an operation (a command, an append, a
  // load), or the Escape hook threw in a bulk send. From then on commands and appends change nothing, and
  // SaveTempFile writes nothing and returns false, so no partial answer ever
  // reaches the host. The answer built so far is dropped; the store keeps
  // what was stored before the failure. Only DataInit clears it.
  [[nodiscard]] bool Failed() const noexcept { return failure_ != TJwwFailure::None; }
  // Why the object failed: None while it has not.
  [[nodiscard]] TJwwFailure Failure() const noexcept { return failure_; }

  // ---- reading the host's file (reader) ----
  // Loads the host's file: true when it was read whole (LoadTempFile == Ok).
  // Call S_Init before writing (see there).
  [[nodiscard]] bool OpenTempFile(const std::u16string& fn) noexcept;
  // The same load, saying why it stopped: Missing, NotAFile or ReadError with
  // nothing interpreted when fn cannot be opened; ReadError part way with
  // what came before kept; OutOfMemory with what came before kept and the
  // object failed.
  [[nodiscard]] ReadStatus LoadTempFile(const std::u16string& fn) noexcept;
  // The same load from bytes already in memory (OpenTempFile's steps after
  // reading): Ok, or OutOfMemory with the object failed.
  [[nodiscard]] ReadStatus LoadTempBytes(std::string_view bytes) noexcept;

  // ---- attribute commands ----
  // Each writes its line only when the value differs from the one sent last
  // (or once after S_Init). Where a command falls back to "the host's
  // current value", that is the Cur* field the host's file gave (CurCol,
  // CurLtp, CurWid, CurMjs with CurMjsW/H/D/C, CurFont).
  void S_Area() noexcept;
  void S_LGrp(int32_t lgrp) noexcept;
  void S_Lay(int32_t lay) noexcept;
  // mode 0: col is the host's colour code, sent as it is. mode 1: a simple
  // number, mapped: 0 or below is the host's current colour (CurCol), 1 to 9
  // stay, 10 and above are the extended codes col + 91. (S_PCol alike.)
  void S_Col(int32_t col, int32_t mode) noexcept;
  // mode 0: the host's line-type code as it is. mode 1: 0 or below is the
  // host's current line type (CurLtp), 1 to 9 stay, 10 to 18 become 11 to
  // 19, 19 and above ltp + 12.
  void S_Ltp(int32_t ltp, int32_t mode) noexcept;
  // -1 is the host's current width (CurWid); beyond 0 to 30000 it is 0.
  // Written only when the host's file had a width line (WidF).
  void S_Wid(int32_t wid) noexcept;
  // The text style: 1 to 10 a style of the host's table (Mojisyu; the sizes
  // and colour given are not sent), 0 the free style with these sizes and
  // this colour (mapped as S_Col's when mode is 1). Any other mjs is the
  // host's current style CurMjs, and when that is 0, its sizes and colour
  // CurMjsW/H/D/C instead of those given.
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) noexcept;
  void S_Mbs(int32_t mbs) noexcept;
  // An empty name (or "<>", or one of nothing but control characters and
  // trailing quotes) is the host's current font, CurFont.
  void S_Font(const std::u16string& fnt) noexcept;
  void S_PCol(int32_t col, int32_t mode) noexcept;
  void S_SCol(int32_t col) noexcept;
  void S_SColRGB(int32_t r, int32_t g, int32_t b) noexcept;
  void S_Attr(int32_t att) noexcept;
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) noexcept;
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) noexcept;

  // ---- geometry commands ----
  void S_Line(double x1, double y1, double x2, double y2) noexcept;
  void S_PLineStart() noexcept;
  void S_PLineEnd() noexcept;
  void S_PLine() noexcept;
  void S_PLineReset() noexcept;
  void S_PLineSet(double px1, double py1, double px2, double py2) noexcept;
  void S_Ten(double x, double y) noexcept;
  void S_Mark(double x, double y, double bai, double ang, int32_t cod) noexcept;
  void S_Circle(double x, double y, double r) noexcept;
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) noexcept;

  // ---- text and dimension commands ----
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) noexcept;
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             const std::u16string& m) noexcept;

  // ---- solid commands ----
  void S_Solid2(double x1, double y1, double x2, double y2) noexcept;
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) noexcept;
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) noexcept;
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) noexcept;
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) noexcept;
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept;
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept;

  // ---- bulk re-emission ----
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) noexcept;
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) noexcept;

  // ---- store attribute setters ----
  void A_LGrp(int32_t lgrp) noexcept;
  void A_Lay(int32_t lay) noexcept;
  void A_Col(int32_t col, int32_t mode) noexcept;
  void A_Ltp(int32_t ltp, int32_t mode) noexcept;
  void A_Wid(int32_t wid) noexcept;
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) noexcept;
  void A_Mbs(int32_t mbs) noexcept;
  void A_Font(const std::u16string& fnt) noexcept;
  void A_PCol(int32_t col, int32_t mode) noexcept;
  void A_SCol(int32_t col) noexcept;
  void A_SColRGB(int32_t r, int32_t g, int32_t b) noexcept;
  void A_Attr(int32_t att) noexcept;

  // ---- entity appends ----
  void A_Line(double ax1, double ay1, double ax2, double ay2) noexcept;
  void A_Ten(double ax, double ay) noexcept;
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod) noexcept;
  void A_Circle(double ax, double ay, double ar) noexcept;
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) noexcept;
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) noexcept;
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             const std::u16string& m) noexcept;
  void A_Solid2(double ax1, double ay1, double ax2, double ay2) noexcept;
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) noexcept;
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4, double ay4) noexcept;
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod) noexcept;
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod) noexcept;
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) noexcept;
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) noexcept;

  // ---- public fields, in declaration order ----
  bool MojiCode = false;
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  // The scale of each layer group, as the file's "hs" line gives them: 1.0
  // each when the file has no such line, and all zeros when the host sent
  // it without scales. Check for 0 before dividing by one.
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // styles 1 to 10; entry 0 unused
  std::array<int32_t, 357> RGB{};          // entries 1 to 356; entry 0 unused
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
  // The host's current attributes: the first record of each kind in its file.
  int32_t CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
  // The current text style's sizes and colour only when CurMjs is 0, the
  // free style; for styles 1 to 10 they are Mojisyu[CurMjs].W/H/D/C and
  // these keep what they held.
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int32_t CurMjsC = 1;
  std::u16string CurFont;
  TJwwArray<TJwwIndPoint> IPoints;
  int32_t IPointN = 0;
  bool WidF = false;
  TJwwArray<int32_t> LGrpStat;
  TJwwArray<std::u16string> LGrpName;
  TJwwArray<int32_t> LayStat;
  TJwwArray<std::u16string> LayName;
  int32_t EntN = 0;
  TJwwArray<TJwwEntNo> EntNo;
  int32_t EntLineN = 0;
  TJwwArray<TJwwEntLine> EntLine;
  // While the file is read, the line of the dimension being read (between
  // its "msg" and its text); a dimension without one takes the previous
  // dimension's, first the line from (0, 0) to (1, 0). Of no use afterwards.
  TJwwEntLine EntSunLine;
  int32_t EntCircN = 0;
  TJwwArray<TJwwEntCircle> EntCirc;
  int32_t EntArcN = 0;
  TJwwArray<TJwwEntArc> EntArc;
  int32_t EntTextN = 0;
  TJwwArray<TJwwEntText> EntText;
  int32_t EntPntN = 0;
  TJwwArray<TJwwEntPnt> EntPnt;
  int32_t EntMarkN = 0;
  TJwwArray<TJwwEntMark> EntMark;
  int32_t EntDimN = 0;
  TJwwArray<TJwwEntDim> EntDim;
  int32_t EntBlkN = 0;
  TJwwArray<TJwwEntBlk> EntBlk;
  int32_t EntSld2N = 0;
  TJwwArray<TJwwEntSld2> EntSld2;
  int32_t EntSld3N = 0;
  TJwwArray<TJwwEntSld3> EntSld3;
  int32_t EntSld4N = 0;
  TJwwArray<TJwwEntSld4> EntSld4;
  int32_t EntSldCN = 0;
  TJwwArray<TJwwEntSldC> EntSldC;
  int32_t EntSldEN = 0;
  TJwwArray<TJwwEntSldC> EntSldE;  // "se" solids (kind 13, S_SolidD/A_SolidD)
  int32_t EntSldON = 0;
  TJwwArray<TJwwEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  TJwwArray<TJwwEntSldD> EntSldG;
  // The answer: t_Mem's first t_MemN entries, one per line, as the S_
  // commands and SendMem appended them; SaveTempFile writes them.
  int32_t t_MemN = 0;
  TJwwMemBuffer t_Mem;
  int32_t t_PLineN = 0;
  TJwwArray<TJwwPLine> t_PLine;
  // For a caller to read: the RGB value of the colour code A_Col, A_PCol or
  // A_Mjs set last (0 for a code without a standard colour), and the solid
  // colour A_SCol or A_SColRGB set last. Nothing in the toolkit reads them.
  int32_t aCol = 0, aSCol = 0;

 private:
  friend class TJwwReader;

  // Not API: the steps the commands share, and the answer being streamed
  // (src/exchange).
  struct Steps;
  struct AnswerStream;
  std::unique_ptr<AnswerStream> stream_;
  // While a load is sent a batch at a time: the texts its numbers were read
  // from, sent as they are where they are what FloatToText would write.
  detail::NumberTexts* texts_ = nullptr;

  // Built without the font's text, which would allocate where running out
  // of memory cannot be caught: DataInit sets every default, the font too.
  TJwwWorkState w_{.Font = {}};
  TJwwFailure failure_ = TJwwFailure::None;
};

}  // namespace jw
