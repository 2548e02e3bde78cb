// The exchange-file reader on arbitrary bytes (every encoding: the bytes
// choose it by their byte-order mark), then the store sent back with
// S_EntAll and S_EntAllp, and the answer read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "jw/JwwGaibu.h"

namespace {

using namespace jw;

template <class T>
void CheckArray(const TJwwArray<T>& arr, int32_t count, int32_t (&seen)[16], int kind) {
  FUZZ_CHECK(count >= 0);
  FUZZ_CHECK(arr.Length() >= count);
  FUZZ_CHECK(seen[kind] == count);
}

void CheckAttr(const TJwwEntAttr& a) {
  FUZZ_CHECK(a.LGrp >= 0 && a.LGrp <= 15);
  FUZZ_CHECK(a.Lay >= 0 && a.Lay <= 15);
  FUZZ_CHECK(a.Attr >= 0 && a.Attr <= 31);
}

void CheckText(const TJwwEntText& t) {
  CheckAttr(t.att);
  FUZZ_CHECK(t.no >= 0 && t.no <= 9);
  FUZZ_CHECK(t.cc >= 0 && t.cc <= 8);
  // The splitter drops control characters, so no stored text can carry a
  // line break back into an answer.
  for (char16_t c : t.st) FUZZ_CHECK(c >= 0x20);
  for (char16_t c : t.fo) FUZZ_CHECK(c >= 0x20);
}

// What loading guarantees whatever the bytes were.
void CheckLoaded(const TJGdata& g, std::string_view bytes) {
  FUZZ_CHECK(g.MojiCode == bytes.starts_with("\xEF\xBB\xBF"));
  FUZZ_CHECK(g.EntN >= 0 && g.EntNo.Length() >= g.EntN);

  // The order list names every stored entity once, in storing order.
  int32_t seen[16] = {};
  for (int32_t i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[i];
    FUZZ_CHECK(e.yn >= kEntLine && e.yn <= kEntSldG);
    FUZZ_CHECK(e.no == seen[e.yn]);
    ++seen[e.yn];
  }
  CheckArray(g.EntLine, g.EntLineN, seen, kEntLine);
  CheckArray(g.EntCirc, g.EntCircN, seen, kEntCirc);
  CheckArray(g.EntArc, g.EntArcN, seen, kEntArc);
  CheckArray(g.EntText, g.EntTextN, seen, kEntText);
  CheckArray(g.EntPnt, g.EntPntN, seen, kEntPnt);
  CheckArray(g.EntMark, g.EntMarkN, seen, kEntMark);
  CheckArray(g.EntDim, g.EntDimN, seen, kEntDim);
  CheckArray(g.EntBlk, g.EntBlkN, seen, kEntBlk);
  CheckArray(g.EntSld2, g.EntSld2N, seen, kEntSld2);
  CheckArray(g.EntSld3, g.EntSld3N, seen, kEntSld3);
  CheckArray(g.EntSld4, g.EntSld4N, seen, kEntSld4);
  CheckArray(g.EntSldC, g.EntSldCN, seen, kEntSldC);
  CheckArray(g.EntSldE, g.EntSldEN, seen, kEntSldE);
  CheckArray(g.EntSldO, g.EntSldON, seen, kEntSldO);
  CheckArray(g.EntSldG, g.EntSldGN, seen, kEntSldG);

  const int32_t curves = g.WorkState().CrvNo;
  for (int32_t i = 0; i < g.EntLineN; ++i) {
    CheckAttr(g.EntLine[i].att);
    FUZZ_CHECK(g.EntLine[i].CrvNo >= 0 && g.EntLine[i].CrvNo <= curves);
  }
  for (int32_t i = 0; i < g.EntTextN; ++i) CheckText(g.EntText[i]);
  for (int32_t i = 0; i < g.EntDimN; ++i) {
    CheckText(g.EntDim[i].txt);
    FUZZ_CHECK(g.EntDim[i].txt.no == 2);
    FUZZ_CHECK(g.EntDim[i].lin.CrvNo == 0);
  }
  for (int32_t i = 0; i < g.EntBlkN; ++i)
    for (char16_t c : g.EntBlk[i].nam) FUZZ_CHECK(c >= 0x20);

  FUZZ_CHECK(g.IPoints.Length() == 100);
  FUZZ_CHECK(!g.IPoints[0].flg);
  for (int32_t i = 1; i < 100; ++i) FUZZ_CHECK(g.IPoints[i].sta >= 0 && g.IPoints[i].sta <= 4);
  FUZZ_CHECK(g.LGrpStat.Length() == 16 && g.LGrpName.Length() == 16);
  FUZZ_CHECK(g.LayStat.Length() == 256 && g.LayName.Length() == 256);
  FUZZ_CHECK(g.CurLGrp >= 0 && g.CurLGrp <= 15 && g.CurLay >= 0 && g.CurLay <= 15);
}

// Every line of an answer ends with CR LF, and no CR or LF stands alone: a
// stray line break would hand the host a command nobody sent.
void CheckAnswer(const std::string& a, bool utf8) {
  FUZZ_CHECK(a.starts_with("\xEF\xBB\xBF") == utf8);
  FUZZ_CHECK(a.size() >= 2 && a.ends_with("\r\n"));
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == '\r') FUZZ_CHECK(i + 1 < a.size() && a[i + 1] == '\n');
    if (a[i] == '\n') FUZZ_CHECK(i > 0 && a[i - 1] == '\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TJGdata g;
  FUZZ_CHECK(g.LoadTempBytes(bytes) == jw::ReadStatus::Ok);
  CheckLoaded(g, bytes);

  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::string plain = g.AnswerBytes();
  CheckAnswer(plain, g.MojiCode);

  // Every override at once, and the polylines regrouped.
  g.StopJwwGaibu();
  g.S_Init();
  g.S_EntAllp(1, 2, 10, 2, 3, 2, 4, 0x00FF00);
  CheckAnswer(g.AnswerBytes(), g.MojiCode);

  // The answer is itself an exchange file the reader must take.
  TJGdata again;
  FUZZ_CHECK(again.LoadTempBytes(plain) == jw::ReadStatus::Ok);
  CheckLoaded(again, plain);
  return 0;
}
