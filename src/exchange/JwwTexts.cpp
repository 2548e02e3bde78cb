// Text and dimension commands.
#include <cmath>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "util/MyFunc.h"

namespace jw {

namespace {

const char16_t* TextKey(int32_t no) {
  static const char16_t* const kKeys[] = {u"ch ", u"cv ", u"cs ", u"cr ", u"co ",
                                          u"cp ", u"ct ", u"ck ", u"cz ", u"c2 "};
  return no >= 1 && no <= 9 ? kKeys[no] : kKeys[0];
}

bool IsBlankText(const std::u16string& m) { return RemoveSpaces(m).empty(); }

// The head ends with a blank and the opening quote; the file writer puts the
// text entry that follows directly behind it on the same line.
std::u16string Head(const char16_t* key, double x1, double y1, double x2, double y2) {
  return writer::Numbers(key, {x1, y1, x2, y2}) + u" \"";
}

}  // namespace

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) {
  if (!writer::TextDraws(x2, y2, m)) return;
  SendMem(Head(TextKey(no), x1, y1, x2, y2));
  SendMem(writer::StripControls(m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const std::u16string& m) {
  if (!writer::DimDraws(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  std::u16string t;
  if (IsBlankText(m)) {
    // The line's length, rounded half up to a multiple of the tolerance.
    t = FloatToText(DimensionLength(lx1, ly1, lx2, ly2));
  } else {
    t = writer::StripControls(m);
  }
  SendMem(u"msg");
  SendMem(writer::Numbers(u"", {lx1, ly1, lx2, ly2}));
  SendMem(Head(u"cs ", tx1, ty1, tx2, ty2));
  SendMem(std::move(t));
}

}  // namespace jw
