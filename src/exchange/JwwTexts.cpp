// Text and dimension commands.
#include "jw/JwwGaibu.h"
#include "exchange/JwwTextKeys.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

namespace {

// The head ends with a blank and the opening quote; the file writer puts the
// text entry that follows directly behind it on the same line.
std::u16string Head(std::u16string_view key, double x1, double y1, double x2, double y2) {
  std::u16string s(key);
  s.push_back(u' ');
  s += writer::Numbers(u"", {x1, y1, x2, y2});
  s += u" \"";
  return s;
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
  std::u16string t = writer::StripControls(writer::DimensionText(lx1, ly1, lx2, ly2, m));
  SendMem(u"msg");
  SendMem(writer::Numbers(u"", {lx1, ly1, lx2, ly2}));
  // A dimension's text is always of kind 2.
  SendMem(Head(TextKey(2), tx1, ty1, tx2, ty2));
  SendMem(std::move(t));
}

}  // namespace jw
