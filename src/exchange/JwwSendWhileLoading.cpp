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

#include "exchange/JwwEntityArrays.h"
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

// The curves' lines, kept for the end in file order, which is the order of
// their curve numbers (the reader only ever counts curves up): in a scratch
// file where one can be had, so that they take no memory, else in memory.
class CurveLines {
 public:
  // False when they could not be kept (a scratch file that failed, lines
  // out of order): the send then goes the ordinary way.
  bool Add(const TJwwEntLine& e) {
    if (e.CrvNo < highest_) return false;
    highest_ = e.CrvNo;
    buf_.push_back(e);
    if (buf_.size() < kChunk || !spill_) return true;
    if (!opened_) {
      opened_ = true;
      // Without a scratch file they stay in memory.
      if (!file_.Open()) {
        spill_ = false;
        return true;
      }
    }
    if (!file_.Write(buf_.data(), buf_.size() * sizeof(TJwwEntLine))) return false;
    inFile_ = true;
    buf_.clear();
    return true;
  }
  bool Empty() const { return highest_ == 0; }
  int32_t Highest() const { return highest_; }

  // send(line, continues) for each line in order, continues telling whether
  // the next line is of the same curve; before the first line of curve c,
  // poll(n) for each curve number n up to c not yet polled. False when the
  // scratch file could not be read back or poll said stop.
  template <class Send, class Poll>
  bool ForEach(Send&& send, Poll&& poll) {
    bool have = false;
    TJwwEntLine prev{};
    int64_t polled = 0;
    const auto take = [&](const TJwwEntLine& e) {
      if (have) send(prev, e.CrvNo == prev.CrvNo);
      for (; polled < e.CrvNo; ++polled)
        if (poll()) return false;
      prev = e;
      have = true;
      return true;
    };
    if (inFile_) {
      if (!file_.Rewind()) return false;
      std::vector<TJwwEntLine> chunk(kChunk);
      for (;;) {
        std::size_t got = 0;
        if (!file_.Read(chunk.data(), kChunk * sizeof(TJwwEntLine), got)) return false;
        if (got == 0) break;
        // Whole records only: the file holds nothing else.
        if (got % sizeof(TJwwEntLine) != 0) return false;
        for (std::size_t k = 0; k < got / sizeof(TJwwEntLine); ++k)
          if (!take(chunk[k])) return false;
      }
    }
    for (const TJwwEntLine& e : buf_)
      if (!take(e)) return false;
    if (have) send(prev, false);
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 1024;
  std::vector<TJwwEntLine> buf_;
  ScratchFile file_;
  int32_t highest_ = 0;
  bool spill_ = true, opened_ = false, inFile_ = false;
};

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
  // With polylines: the curves' lines, kept for the end.
  const bool polylines = curvesAs == CurvesAs::Polylines;
  CurveLines curves;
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
            if (!polylines || en.yn != kEntLine) {
              TJwwReemitAccess::Dispatch(g, en, o);
            } else if (g.EntLine.Valid(en.no) && g.EntLine[en.no].CrvNo > 0) {
              if (!curves.Add(g.EntLine[en.no])) {
                changed = true;  // the scratch file failed us: the ordinary way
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
  };

  // The curves' lines after everything else, each curve one polyline, as
  // S_EntAllp sends them: curve numbers from 1 to the highest, the Escape
  // key polled at each, numbers without lines included. False when a kept
  // line could not be read back; pressed tells of the key.
  bool pressed = false;
  const auto sendCurves = [&] {
    int32_t crv = 0;
    return curves.ForEach(
        [&](const TJwwEntLine& e, bool continues) { TJwwReemitAccess::SendCurveLine(g, e, continues, crv, o); },
        [&] { return pressed = TJGdata::Steps::EscapePolled(g); }) || pressed;
  };

  afterBatch_ = [&] { sendStored(false); };
  const ReadStatus status = LoadFile(fn);
  afterBatch_ = nullptr;
  if (status == ReadStatus::Ok) sendStored(true);
  if (status != ReadStatus::Ok || changed || g.Failed()) {
    TJGdata::Steps::CloseAnswerStream(g);
    if (status != ReadStatus::Ok) return LoadFailure(status);
    return g.Failed() ? SendAllStatus::Failed : SendAllStatus::Ordinary;
  }
  {
    const SendingTurn turn(g, sending);
    if (!aborted && !curves.Empty()) {
      if (!sendCurves()) unkept = true;
      if (pressed && !g.Failed()) g.StopJwwGaibu();
    }
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }
  if (unkept) {  // the scratch file failed us: nothing is written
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
