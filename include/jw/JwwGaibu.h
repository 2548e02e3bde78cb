// TJGdata: the exchange object for the host's exchange file JWC_TEMP.TXT.
// It reads the host's environment and entities, keeps an entity store, and
// writes drawing commands back. No exception leaves this interface.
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

namespace jw {

// Entity kind codes (TJwwEntNo::yn).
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

struct TJwwEntSldC {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  int32_t fl = 0;
};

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

// A read-only copy of the private working state, for diagnostics (jwcx dump).
struct TJwwWorkState {
  bool FlgLGrp, FlgLay, FlgCol, FlgLtp, FlgWid, FlgMjs, FlgMbs, FlgFont, FlgPCol, FlgSCol;
  int32_t IPNo, LGrp, Lay, Col, Ltp, Wid, Mjs;
  double MjsW, MjsH, MjsD;
  int32_t MjsC, Mbs;
  std::u16string Font;
  int32_t Attr, CrvNo;
  bool CrvFl, DimFl;
  int32_t PtCol, SlCol;
};

class TJwwReader;  // the reader's internals (reader files)

class TJGdata {
 public:
  TJGdata();
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  // ---- lifecycle, buffer, answer file (core) ----
  void DataInit();
  void DataFree();
  void StopJwwGaibu();
  bool SaveTempFile(const std::u16string& fn);
  // Streams the answer into fn while it grows, for a caller that never reads
  // t_Mem back: completed lines are handed to the file and forgotten, so a
  // large answer is never held whole. SaveTempFile(fn) then completes the
  // file, which is written whole or not at all; CommitStreamedAnswer does the
  // same but leaves fn as it was on failure. StopJwwGaibu discards what was
  // handed off, as it empties the buffer; DataInit ends the streaming, and a
  // SaveTempFile to another path fails. While streaming, t_Mem, t_MemN and
  // AnswerBytes hold only what is not yet handed off, and the caller must
  // not write t_MemN. False, with nothing changed, when fn cannot be opened.
  bool StreamTempFile(const std::u16string& fn);
  bool CommitStreamedAnswer();
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);
  void S_Init();
  void SendMem(const std::u16string& s);
  void SendMem(std::u16string&& s);
  void S_Comment(const std::u16string& s);
  // The answer as the bytes SaveTempFile writes.
  std::string AnswerBytes() const;
  // The same bytes without copying them where the buffer already holds them
  // as written; otherwise built into scratch. Valid until the buffer changes.
  std::string_view AnswerBytes(std::string& scratch) const;
  TJwwWorkState WorkState() const;

  // ---- reading the host's file (reader) ----
  bool OpenTempFile(const std::u16string& fn);
  // The same load from bytes already in memory (OpenTempFile's steps after reading).
  void LoadTempBytes(std::string_view bytes);

  // ---- attribute commands ----
  void S_Area();
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);
  void S_Col(int32_t col, int32_t mode);
  void S_Ltp(int32_t ltp, int32_t mode);
  void S_Wid(int32_t wid);
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void S_Mbs(int32_t mbs);
  void S_Font(const std::u16string& fnt);
  void S_PCol(int32_t col, int32_t mode);
  void S_SCol(int32_t col);
  void S_SColRGB(int32_t r, int32_t g, int32_t b);
  void S_Attr(int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

  // ---- geometry commands ----
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int32_t cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);

  // ---- text and dimension commands ----
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             const std::u16string& m);

  // ---- solid commands ----
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // ---- bulk re-emission ----
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8);
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8);

  // ---- store attribute setters ----
  void A_LGrp(int32_t lgrp);
  void A_Lay(int32_t lay);
  void A_Col(int32_t col, int32_t mode);
  void A_Ltp(int32_t ltp, int32_t mode);
  void A_Wid(int32_t wid);
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void A_Mbs(int32_t mbs);
  void A_Font(const std::u16string& fnt);
  void A_PCol(int32_t col, int32_t mode);
  void A_SCol(int32_t col);
  void A_SColRGB(int32_t r, int32_t g, int32_t b);
  void A_Attr(int32_t att);

  // ---- entity appends ----
  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             const std::u16string& m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

  // ---- public fields, in declaration order ----
  bool MojiCode = false;
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // styles 1 to 10; entry 0 unused
  std::array<int32_t, 357> RGB{};          // entries 1 to 356; entry 0 unused
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
  int32_t CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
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
  TJwwArray<TJwwEntSldC> EntSldE;
  int32_t EntSldON = 0;
  TJwwArray<TJwwEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  TJwwArray<TJwwEntSldD> EntSldG;
  int32_t t_MemN = 0;
  TJwwMemBuffer t_Mem;
  int32_t t_PLineN = 0;
  TJwwArray<TJwwPLine> t_PLine;
  int32_t aCol = 0, aSCol = 0;

 private:
  friend class TJwwReader;

  // The answer file being streamed (JwwStream.cpp).
  struct AnswerStream;
  std::unique_ptr<AnswerStream> stream_;
  // Hands the completed entries to the stream and forgets them.
  void HandOffAnswer();
  void RestartAnswerStream();
  bool SaveStreamed(const std::u16string& fn, bool deleteOnFailure);

  // What follows is not API: the steps the commands share, defined in
  // src/exchange (the inline ones in its headers).

  // ---- core ----
  void AddEntNo(int32_t yn, int32_t no);
  void GetWorkAttr(TJwwEntAttr& att) const;
  // Counts one more entry of an array and returns the new entry's index,
  // growing by the block rule (JwwAppend.h).
  template <class T>
  int32_t Grow(TJwwArray<T>& arr, int32_t& count);
  // Stores one more entity of a kind (JwwAppend.h).
  template <class T>
  T& AppendEntity(TJwwArray<T>& arr, int32_t& count, int32_t kind);
  // A text's base code, style, sizes and colour from the working text style.
  void StyleText(TJwwEntText& t) const;

  // ---- command buffer ----
  // Counts one more entry by the block rule and opens it with room for
  // `room` bytes, returning where they go; CloseEntry ends it there
  // (inline in JwwWriterText.h).
  char* OpenEntry(size_t room);
  char* OpenEntrySlow(size_t room);
  void CloseEntry(char* end);
  // One entry of ASCII text.
  void SendAscii(std::string_view s);
  // One entry: prefix (ASCII), then s, without its control characters when asked.
  void SendText(std::string_view prefix, std::u16string_view s, bool withoutControls);
  // One entry: key (ASCII), then the values separated by blanks.
  void SendNumbers(std::string_view key, std::initializer_list<double> values);
  // One entry: key, then v as a decimal or as an unsigned hexadecimal number.
  void SendKeyInt(std::string_view key, int32_t v);
  void SendKeyHex(std::string_view key, int32_t v);
  void SendMarks(bool z1, bool z2, bool z3, bool z4, bool z5);
  // A text head: key, the four numbers, then a blank and the quote that joins the text.
  void SendTextHead(std::u16string_view key, double x1, double y1, double x2, double y2);

  // ---- attribute codes ----
  int32_t MapCol(int32_t col);
  int32_t MapLtp(int32_t ltp);
  int32_t ColToRGB(int32_t code);

  // ---- working attribute state ----
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true, w_FlgMjs = true,
       w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int32_t w_IPNo = 0;
  int32_t w_LGrp = 0, w_Lay = 0, w_Col = 1, w_Ltp = 1, w_Wid = 0, w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int32_t w_MjsC = 1, w_Mbs = 0;
  std::u16string w_Font;
  int32_t w_Attr = 0, w_CrvNo = 0;
  bool w_CrvFl = false, w_DimFl = false;
  int32_t w_PtCol = 1, w_SlCol = 0;
};

}  // namespace jw
