#include "exchange/JwwCurveSender.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/JwwSteps.h"
#include "exchange/JwwWriterText.h"

namespace jw {

namespace {

bool SameAttributes(const TJwwEntAttr& a, const TJwwEntAttr& b) {
  return a.LGrp == b.LGrp && a.Lay == b.Lay && a.Col == b.Col && a.Ltp == b.Ltp && a.Wid == b.Wid;
}

// The commands made are handed on once they hold this much.
constexpr std::size_t kSpillBytes = std::size_t{1} << 20;

}  // namespace

bool TJwwReader::Core::CurveSender::ToScratch(void* file, std::string_view bytes) {
  return static_cast<ScratchFile*>(file)->Write(bytes.data(), bytes.size());
}

bool TJwwReader::Core::CurveSender::ToAnswer(void* g, std::string_view bytes) {
  return TJGdata::Steps::AppendToAnswer(*static_cast<TJGdata*>(g), bytes);
}

bool KeptLines::Add(const TJwwEntLine& e) {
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

bool TJwwReader::Core::CurveSender::Add(const TJwwEntLine& e, const detail::NumberTexts::Place& texts) {
  if (!ok_) return false;
  // The reader only ever counts curves up; S_EntAllp's order is file order.
  if (e.CrvNo < highest_) return ok_ = false;
  highest_ = e.CrvNo;
  if (have_) Send(prev_, e.CrvNo == prev_.CrvNo);
  prev_ = e;
  prevTexts_ = texts;
  have_ = true;
  return ok_;
}

bool TJwwReader::Core::CurveSender::Finish() {
  if (ok_ && have_) Send(prev_, false);
  have_ = false;
  return ok_;
}

void TJwwReader::Core::CurveSender::Send(const TJwwEntLine& e, bool continues) {
  try {
    const bool draws = writer::LineDraws(e.x1, e.y1, e.x2, e.y2);
    // Before the first line that draws no polyline is open: nothing is sent.
    if (!firstSent_ && !draws) return;
    if (!out_) {
      out_ = std::make_unique<TJGdata>();
      out_->MojiCode = g_.MojiCode;
      out_->WidF = g_.WidF;
      out_->CurWid = g_.CurWid;
      out_->texts_ = &texts_;
    }
    // A line is sent when the next arrives, perhaps with the next batch:
    // the texts of a batch no longer kept are none.
    texts_.Sending(prevTexts_);
    if (draws && (!firstSent_ || !SameAttributes(e.att, lastKept_))) {
      if (!kept_.Add(e)) {
        ok_ = false;
        return;
      }
      lastKept_ = e.att;
    }
    TJwwReemitAccess::SendCurveLine(*out_, e, continues, crv_, o_);
    if (!firstSent_) {
      // Its commands are made again in the answer, after what comes before.
      firstSent_ = true;
      first_ = e;
      firstContinues_ = continues;
      TJGdata::Steps::HandOffTo(*out_, Drop, nullptr);
    } else if (TJGdata::Steps::BufferedBytes(*out_) >= kSpillBytes && !Spill()) {
      ok_ = false;
    }
    if (out_->Failed()) ok_ = false;
  } catch (...) {
    ok_ = false;  // no memory for the object that makes the commands
  }
}

bool TJwwReader::Core::CurveSender::Spill() {
  if (!fileOpened_) {
    fileOpened_ = true;
    inFile_ = file_.Open();
  }
  // Without a scratch file they stay in memory.
  return !inFile_ || TJGdata::Steps::HandOffTo(*out_, ToScratch, &file_);
}

bool TJwwReader::Core::CurveSender::AppendTo(TJGdata& g) try {
  if (!ok_) return false;
  if (!firstSent_) return true;  // no curve line draws: nothing is sent
  int32_t crv = 0;
  TJwwReemitAccess::SendCurveLine(g, first_, firstContinues_, crv, o_);
  if (inFile_) {
    if (!file_.Rewind()) return false;
    std::string chunk(kSpillBytes, '\0');
    for (;;) {
      std::size_t got = 0;
      if (!file_.Read(chunk.data(), chunk.size(), got)) return false;
      if (got == 0) break;
      if (!TJGdata::Steps::AppendToAnswer(g, std::string_view(chunk.data(), got))) return false;
    }
  }
  return TJGdata::Steps::HandOffTo(*out_, ToAnswer, &g) && Replay(g, false, INT32_MAX);
} catch (...) {
  return false;
}

bool TJwwReader::Core::CurveSender::AbortAt(TJGdata& g, int32_t c) try {
  if (!ok_) return false;
  return !firstSent_ || Replay(g, true, c);
} catch (...) {
  return false;
}

bool TJwwReader::Core::CurveSender::Replay(TJGdata& g, bool fromFirst, int32_t c) {
  // g's state goes through out_ and comes back, whatever happens.
  struct Lent {
    TJGdata& g;
    TJGdata& out;
    TJwwWorkState state;
    Lent(TJGdata& from, TJGdata& to) : g(from), out(to) {
      TJGdata::Steps::SwapWorkState(g, state);
      TJGdata::Steps::SwapWorkState(out, state);
    }
    ~Lent() {
      TJGdata::Steps::SwapWorkState(out, state);
      TJGdata::Steps::SwapWorkState(g, state);
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
  } lent(g, *out_);
  bool skip = !fromFirst;
  const bool read = kept_.ForEach([&](const TJwwEntLine& e) {
    if (skip || e.CrvNo >= c) {
      skip = false;
      return;
    }
    int32_t crv = 0;
    TJwwReemitAccess::SendCurveLine(*out_, e, false, crv, o_);
    if (TJGdata::Steps::BufferedBytes(*out_) >= kSpillBytes) TJGdata::Steps::HandOffTo(*out_, Drop, nullptr);
  });
  TJGdata::Steps::HandOffTo(*out_, Drop, nullptr);
  return read && !out_->Failed();
}

}  // namespace jw
