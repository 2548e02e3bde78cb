// Attribute commands with change suppression, and the colour and line-type codes.
#include <cstdint>
#include <optional>

#include "jw/JwwColours.h"
#include "jw/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

namespace {

// Codes have no upper bound; wrap instead of overflowing.
int32_t AddWrapped(int32_t v, int32_t d) {
  // The sum is made unsigned because signed overflow is undefined; INT32_MAX with 91 added comes
  // out as -2147483558.
  return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

}  // namespace

// The room asked for is the key and 8 digits, the most a 32-bit value takes in hex.
void TJGdata::Steps::SendKeyHex(TJGdata& g, std::string_view key, int32_t v) {
  Steps::CloseEntry(g, writer::PutHex(writer::PutAscii(Steps::OpenEntry(g, key.size() + 8), key), v));
}

// Twelve characters hold the longest value, -2147483648, which takes 11 with its sign.
void TJGdata::Steps::SendKeyInt(TJGdata& g, std::string_view key, int32_t v) {
  Steps::CloseEntry(g, writer::PutInt(writer::PutAscii(Steps::OpenEntry(g, key.size() + 12), key), v));
}

// The fifth mark displaces the fourth: with both set only z5 is sent. No mark is compared with an
// earlier one, so each call sends its marks again.
void TJGdata::Steps::SendMarks(TJGdata& g, bool z1, bool z2, bool z3, bool z4, bool z5) {
  if (z1) Steps::SendAscii(g, "z1");
  if (z2) Steps::SendAscii(g, "z2");
  if (z3) Steps::SendAscii(g, "z3");
  if (z4 && !z5) Steps::SendAscii(g, "z4");
  if (z5) Steps::SendAscii(g, "z5");
}

// The area is sent on every call, with no comparison. An exception may not leave a noexcept
// function, so running out of memory becomes the object's failed state.
void TJGdata::S_Area() noexcept try { Steps::SendNumbers(*this, "hn ", {AreaX1, AreaY1, AreaX2, AreaY2}); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::S_LGrp(int32_t lgrp) noexcept try {
  // A set flag means the stored value can't be relied on, so the command goes out even when the
  // values are equal.
  if (!w_.FlgLGrp && lgrp == w_.LGrp) return;
  Steps::SendKeyHex(*this, "lg", lgrp);
  // The state changes only after the send: if that throws, the old value and its flag stay.
  w_.LGrp = lgrp;
  w_.FlgLGrp = false;
  // A new layer group makes the layer unknown again: the next S_Lay is sent even if its number is
  // the same.
  w_.FlgLay = true;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Lay(int32_t lay) noexcept try {
  if (!w_.FlgLay && lay == w_.Lay) return;
  Steps::SendKeyHex(*this, "ly", lay);
  w_.Lay = lay;
  w_.FlgLay = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Col(int32_t col, int32_t mode) noexcept try {
  // Mapping comes before the comparison, because w_ holds the code as sent: in mode 1, colour 10
  // is compared and stored as 101.
  if (mode == 1) col = Steps::MapCol(*this, col);
  if (!w_.FlgCol && col == w_.Col) return;
  Steps::SendKeyInt(*this, "lc", col);
  w_.Col = col;
  w_.FlgCol = false;
  w_.FlgSCol = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) noexcept try {
  if (mode == 1) ltp = Steps::MapLtp(*this, ltp);
  if (!w_.FlgLtp && ltp == w_.Ltp) return;
  Steps::SendKeyInt(*this, "lt", ltp);
  w_.Ltp = ltp;
  w_.FlgLtp = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Wid(int32_t wid) noexcept try {
  // A host that sent no width record accepts no width command.
  if (!WidF) return;
  wid = writer::Width(wid, CurWid);
  if (!w_.FlgWid && wid == w_.Wid) return;
  Steps::SendKeyInt(*this, "lw", wid);
  w_.Wid = wid;
  w_.FlgWid = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) noexcept try {
  if (mode == 1) col = Steps::MapCol(*this, col);
  const writer::TextStyle s = writer::Style(*this, mjs, mw, mh, md, col);
  mjs = s.mjs, mw = s.mw, mh = s.mh, md = s.md, col = s.col;
  // Size, spacing and colour count only for style 0. Going from 0 to 3 and back to 0 sends cn0
  // again even with equal sizes, because the style number differs.
  const bool changed = w_.FlgMjs || mjs != w_.Mjs ||
                       (mjs == 0 && (mw != w_.MjsW || mh != w_.MjsH || md != w_.MjsD || col != w_.MjsC));
  if (!changed) return;
  if (mjs != 0) {
    Steps::SendKeyInt(*this, "cn", mjs);
  } else {
    Steps::SendNumbers(*this, "cn0 ", {mw, mh, md, static_cast<double>(col)});
    w_.MjsW = mw, w_.MjsH = mh, w_.MjsD = md, w_.MjsC = col;
  }
  w_.Mjs = mjs;
  w_.FlgMjs = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Mbs(int32_t mbs) noexcept try {
  mbs = writer::BaseCode(mbs);
  if (!w_.FlgMbs && mbs == w_.Mbs) return;
  Steps::SendKeyInt(*this, "cc", mbs);
  w_.Mbs = mbs;
  w_.FlgMbs = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Font(const std::u16string& fnt) noexcept try {
  // What cannot travel goes first: a name of nothing else is no name, and
  // the host's own font is meant. The name is compared where it stands: a
  // text sent back with its font must not build a string to learn that the
  // font is the one already written.
  std::u16string_view name(fnt);
  name = name.substr(0, writer::StandaloneEnd(name));
  if (name.empty() || writer::SameWithoutControls(name, u"<>")) {
    name = CurFont;
    name = name.substr(0, writer::StandaloneEnd(name));
  }
  // The comparison skips control characters, and the name is stored without them below, so it
  // matches the text that was sent.
  if (!w_.FlgFont && writer::SameWithoutControls(name, w_.Font)) return;
  Steps::SendText(*this, "cn\"$", name, true);
  writer::AssignWithoutControls(w_.Font, name);
  w_.FlgFont = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_PCol(int32_t col, int32_t mode) noexcept try {
  if (mode == 1) col = Steps::MapCol(*this, col);
  if (!w_.FlgPCol && col == w_.PtCol) return;
  Steps::SendKeyInt(*this, "pn", col);
  w_.PtCol = col;
  w_.FlgPCol = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SCol(int32_t col) noexcept try {
  col = writer::SolidColour(col);
  // An equal colour is not enough: after S_Col(3) the same solid colour must be sent again, since
  // w_.Col is then 3 and no longer 10.
  if (!w_.FlgCol && w_.Col == 10 && !w_.FlgSCol && col == w_.SlCol) return;
  Steps::SendKeyInt(*this, "lc10 ", col);
  w_.SlCol = col;
  w_.FlgSCol = false;
  // The line sets the host's colour to code 10, so the ordinary colour follows it.
  w_.Col = 10;
  w_.FlgCol = false;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) noexcept { S_SCol(writer::SolidColour(r, g, b)); }

void TJGdata::S_Attr(int32_t att) noexcept try {
  if ((att & 31) == 0) return;  // most entities carry no marks
  // Bit 0 stands for z1 up to bit 4 for z5, so 5 sends z1 and z3, and 24 sends z5 alone.
  Steps::SendMarks(*this, att & 1, att & 2, att & 4, att & 8, att & 16);
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) noexcept try {
  Steps::SendMarks(*this, at1, at2, at3, at4, at5);
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) noexcept try {
  Steps::SendMarks(*this, at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
} catch (...) {
  Steps::MarkFailed(*this);
}

// Zero and below give the current colour, 1 to 9 stay as they are, and from 10 on 91 is added, so
// 10 becomes 101.
int32_t TJGdata::Steps::MapCol(const TJGdata& g, int32_t col) {
  if (col <= 0) return g.CurCol;
  if (col <= 9) return col;
  return AddWrapped(col, 91);
}

// Zero and below give the current line type and 1 to 9 stay. Then 10 to 18 become 11 to 19, and
// from 19 on 12 is added, so 19 becomes 31; no result is 10 short of a wrap, unless the current
// type is.
int32_t TJGdata::Steps::MapLtp(const TJGdata& g, int32_t ltp) {
  if (ltp <= 0) return g.CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return AddWrapped(ltp, 12);
}

// A code without a standard colour gives 0.
int32_t TJGdata::Steps::ColToRGB(const TJGdata&, int32_t code) {
  const std::optional<TJwwColour> c = StandardColour(code);
  return c ? MakeRGB(c->r, c->g, c->b) : 0;
}

}  // namespace jw
