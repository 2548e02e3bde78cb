// Text and dimension commands.
#include "jw/JwwGaibu.h"
#include "exchange/JwwRecords.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

// The head ends with a blank and the opening quote; the file writer puts the
// text entry that follows directly behind it on the same line.
void TJGdata::Steps::SendTextHead(TJGdata& g, std::u16string_view key, double x1, double y1, double x2, double y2) {
  char* p = Steps::OpenEntry(g, key.size() + 3 + 4 * writer::kNumberRoom);
  for (const char16_t c : key) *p++ = static_cast<char>(c);
  *p++ = ' ';
  p = Steps::PutNumbers(g, p, {x1, y1, x2, y2});
  *p++ = ' ';
  *p++ = '"';
  Steps::CloseEntry(g, p);
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) noexcept try {
  if (!writer::TextDraws(x2, y2, m)) return;
  Steps::SendTextHead(*this, records::TextKey(no), x1, y1, x2, y2);
  Steps::SendText(*this, {}, m, true);
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const std::u16string& m) noexcept try {
  if (!writer::DimDraws(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  Steps::SendAscii(*this, "msg");
  Steps::SendNumbers(*this, {}, {lx1, ly1, lx2, ly2});
  // A dimension's text is always of kind 2; a blank one is its measured length.
  Steps::SendTextHead(*this, records::TextKey(2), tx1, ty1, tx2, ty2);
  if (writer::IsBlankText(m))
    Steps::SendNumbers(*this, {}, {DimensionLength(lx1, ly1, lx2, ly2)});
  else
    Steps::SendText(*this, {}, m, true);
} catch (...) {
  Steps::MarkFailed(*this);
}

}  // namespace jw
