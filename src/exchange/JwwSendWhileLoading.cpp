// Loading and sending in turns: each batch of entities the loader stores is
// sent as S_EntAll would send it after the whole load, then forgotten. The
// store stays the size of a batch, in memory already touched, instead of
// growing to the whole file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/JwwCurveSender.h"
#include "exchange/JwwEntityArrays.h"
#include "exchange/JwwNumberTexts.h"
#include "exchange/JwwReaderCore.h"
#include "exchange/JwwReemitAccess.h"
#include "exchange/JwwSteps.h"
#include "jw/Platform.h"
#include "platform/ScratchFile.h"

namespace jw {

namespace {

// The sent entities go. Between batches their blocks stay, emptied, for the
// next batch: memory already touched, and texts that keep their room, cost
// far less than blocks given back and taken again. The last batch gives all
// back.
void ForgetStore(TJGdata& g, bool last) noexcept {
  const auto forget = [last](auto& arr, int32_t& count, int32_t) {
    if (last) {
      arr.SetLength(0);
    } else {
      for (int32_t i = 0, n = arr.Clamp(count); i < n; ++i) arr[i] = {};
    }
    count = 0;
  };
  forget(g.EntNo, g.EntN, 0);
  ForEachEntityArray(g, forget);
}

// What an entity's lines depend on besides the entity and the working state.
// The host writes all of it before its first entity; a file that changes it
// later cannot be sent a batch at a time, since S_EntAll sends every entity
// with the values the whole file leaves.
struct SendSettings {
  bool mojiCode, zusun, widF;
  int32_t col, ltp, wid, mjs, mjsC;
  double mjsW, mjsH, mjsD;
  std::u16string font;
  std::array<int32_t, 357> rgb;

  explicit SendSettings(const TJGdata& g)
      : mojiCode(g.MojiCode), zusun(g.Zusun), widF(g.WidF), col(g.CurCol), ltp(g.CurLtp), wid(g.CurWid),
        mjs(g.CurMjs), mjsC(g.CurMjsC), mjsW(g.CurMjsW), mjsH(g.CurMjsH), mjsD(g.CurMjsD), font(g.CurFont),
        rgb(g.RGB) {}
  bool operator==(const SendSettings&) const = default;
};

}  // namespace

namespace {

// What a load that failed, and sent nothing, tells the caller.
SendAllStatus LoadFailure(ReadStatus status) noexcept {
  switch (status) {
    case ReadStatus::Missing: return SendAllStatus::Missing;
    case ReadStatus::NotAFile: return SendAllStatus::NotAFile;
    case ReadStatus::ReadError: return SendAllStatus::ReadError;
    default: return SendAllStatus::Failed;
  }
}

}  // namespace

SendAllStatus TJwwReader::Core::LoadFileAndSendAll(const std::u16string& fn, const std::u16string& answer,
                                                   const std::array<int32_t, 8>& v, CurvesAs curvesAs) noexcept try {
  TJGdata& g = g_;
  if (g.Failed()) return SendAllStatus::Failed;
  // Written directly or in place, the answer would be cut before the file
  // was read, and the file may be the answer itself.
  if (!TJGdata::Steps::OpenAnswerStream(g, answer, true)) return SendAllStatus::Ordinary;
  TJGdata::Steps::StoreInBatches(g);
  const TJwwOverrides o{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  TJwwWorkState sending;  // as S_Init leaves it: every attribute is sent anew
  std::optional<SendSettings> settings;  // as the first lines were sent with
  int64_t first = 0;  // the stored entries' first position in the whole file's order
  bool aborted = false, changed = false;
  // The texts a batch's numbers were read from, for its send.
  detail::NumberTexts texts;
  // With polylines: the curves' lines, sent apart for the end.
  const bool polylines = curvesAs == CurvesAs::Polylines;
  CurveSender curves(g, o, texts);
  bool unkept = false;
  // The send's working state in place of the load's, for as long as it sends.
  struct SendingTurn {
    TJGdata& g;
    TJwwWorkState& other;
    SendingTurn(TJGdata& data, TJwwWorkState& sendingState) : g(data), other(sendingState) {
      TJGdata::Steps::SwapWorkState(g, other);
    }
    ~SendingTurn() { TJGdata::Steps::SwapWorkState(g, other); }
    SendingTurn(const SendingTurn&) = delete;
    SendingTurn& operator=(const SendingTurn&) = delete;
  };

  const auto sendStored = [&](bool last) {
    const int32_t total = g.EntNo.Clamp(g.EntN);
    try {
      if (!g.Failed() && !changed && !aborted && (total > 0 || last)) {
        if (!settings) {
          settings.emplace(g);
          const SendingTurn turn(g, sending);
          if (g.Zusun) TJGdata::Steps::SendAscii(g, "bz");
        } else if (!(SendSettings(g) == *settings)) {
          changed = true;
        }
        if (!changed) {
          const SendingTurn turn(g, sending);
          for (int32_t i = 0; i < total && !g.Failed(); ++i) {
            if ((first + i) % 100 == 0 && TJGdata::Steps::EscapePolled(g)) {
              if (!g.Failed()) g.StopJwwGaibu();
              aborted = true;
              break;
            }
            const TJwwEntNo& en = g.EntNo[i];
            const detail::NumberTexts::Place place = texts.At(static_cast<std::size_t>(i));
            texts.Sending(place);
            if (!polylines || en.yn != kEntLine) {
              TJwwReemitAccess::Dispatch(g, en, o);
            } else if (g.EntLine.Valid(en.no) && g.EntLine[en.no].CrvNo > 0) {
              if (!curves.Add(g.EntLine[en.no], place)) {
                changed = true;  // a scratch file or memory failed us: the ordinary way
                break;
              }
            } else {
              int32_t none = 0;  // no curve is open here
              TJwwReemitAccess::SendEntLineP(g, en.no, i, none, o);
            }
          }
        }
      }
    } catch (...) {
      TJGdata::Steps::MarkFailed(g);
    }
    first += total;
    ForgetStore(g, last);
    texts.Clear();
  };

  // The curves after everything else, each one polyline, as S_EntAllp sends
  // them: the Escape key is polled at each curve number from 1 to the
  // highest, numbers without lines included, and an abort there discards
  // the curves sent before it with all else.
  const auto sendCurves = [&] {
    if (!curves.Finish()) return false;
    for (int32_t c = 1; c <= curves.Highest() && c > 0; ++c) {
      if (TJGdata::Steps::EscapePolled(g)) {
        const bool kept = curves.AbortAt(g, c);
        if (!g.Failed()) g.StopJwwGaibu();
        return kept;
      }
    }
    return curves.AppendTo(g);
  };

  // The texts are kept only while the batches they are in are, as the load
  // keeps each until it is sent.
  struct Lent {
    detail::NumberTexts*& core;
    detail::NumberTexts*& data;
    Lent(detail::NumberTexts*& c, detail::NumberTexts*& d, detail::NumberTexts& t) : core(c), data(d) {
      core = data = &t;
    }
    ~Lent() { core = data = nullptr; }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
  };
  ReadStatus status;
  {
    const Lent lent(texts_, g.texts_, texts);
    afterBatch_ = [&] { sendStored(false); };
    status = LoadFile(fn);
    afterBatch_ = nullptr;
  }
  if (status == ReadStatus::Ok) sendStored(true);
  if (status != ReadStatus::Ok || changed || g.Failed()) {
    TJGdata::Steps::CloseAnswerStream(g);
    if (status != ReadStatus::Ok) return LoadFailure(status);
    return g.Failed() ? SendAllStatus::Failed : SendAllStatus::Ordinary;
  }
  {
    const SendingTurn turn(g, sending);
    if (!aborted && curves.Highest() > 0 && !sendCurves()) unkept = true;
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }
  if (unkept) {  // the curves' commands were lost: nothing is written
    TJGdata::Steps::CloseAnswerStream(g);
    return g.Failed() ? SendAllStatus::Failed : SendAllStatus::Ordinary;
  }
  // The load's marks and brackets stay, as S_Init keeps them.
  sending.IPNo = g.w_.IPNo;
  sending.Attr = g.w_.Attr;
  sending.CrvNo = g.w_.CrvNo;
  sending.CrvFl = g.w_.CrvFl;
  sending.DimFl = g.w_.DimFl;
  TJGdata::Steps::SwapWorkState(g, sending);
  if (!g.Failed()) return SendAllStatus::Sent;
  TJGdata::Steps::CloseAnswerStream(g);
  return SendAllStatus::Failed;
} catch (...) {  // no memory for the send's working state or its hook
  afterBatch_ = nullptr;
  TJGdata::Steps::CloseAnswerStream(g_);
  TJGdata::Steps::MarkFailed(g_);
  return SendAllStatus::Failed;
}

}  // namespace jw
