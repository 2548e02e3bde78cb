// The drawing's layers in pieces, drawn by the calling thread and a helper.
// The calling thread writes every piece in order: the first one not yet
// written it draws straight into the sink when nobody has taken it, or when
// the helper that has lags far behind; the ones ahead either thread draws
// into one of a few buffers, so that at most kSlots pieces wait in memory.
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "preview/SvgRenderer.h"

namespace jw::preview::detail {

namespace {

constexpr std::size_t kSlots = 8;
constexpr std::size_t kSlotBytes = 128 * 1024;

class SlotSink : public SvgSink {
 public:
  bool Put(std::string_view bytes) override {
    to->append(bytes);
    return true;
  }
  std::string* to = nullptr;
};

// A piece is open, taken by a thread drawing it into its slot, done (in
// its slot), or being written or written by the calling thread.
enum : uint8_t { kOpen, kTaken, kDone, kWritten };

struct Share {
  explicit Share(std::size_t n) : state(n, kOpen) {}
  std::mutex m;
  std::condition_variable cv;
  std::vector<uint8_t> state;
  std::array<std::string, kSlots> slots;
  // A slot still being drawn into, perhaps for a piece written already.
  std::array<bool, kSlots> busy{};
  std::size_t written = 0;
  bool stop = false, failed = false;
};

}  // namespace

Sharing& SharingSettings() {
  static Sharing settings;
  return settings;
}

std::atomic<int64_t>& SharedPieces() {
  static std::atomic<int64_t> pieces{0};
  return pieces;
}

std::vector<Renderer::Piece> Renderer::Pieces(Placement& where, bool shared) const {
  std::vector<Piece> pieces;
  const int32_t n = OrderCount(*drawing_.g);
  if (shared) {
    std::sort(where.cuts.begin(), where.cuts.end(), [](const Placement::Cut& a, const Placement::Cut& b) {
      return a.key != b.key ? a.key < b.key : a.at < b.at;
    });
  }
  std::size_t c = 0;
  int32_t prevKey = -1;
  for (int32_t key = 0; key < 256; ++key) {
    int64_t count = where.counts[static_cast<size_t>(key)];
    if (count == 0) continue;
    int32_t run = where.layerRuns[static_cast<size_t>(key)];
    Piece p{key, 0, n, run, prevKey, count, true, false};
    for (; shared && c < where.cuts.size() && where.cuts[c].key == key; ++c) {
      const int32_t at = where.cuts[c].at;
      p.to = at;
      p.entities = where.cuts[c].entities;
      count -= p.entities;
      pieces.push_back(p);
      // The layer's run that holds the cut's entity.
      while (where.runs[static_cast<size_t>(run)].to <= at) ++run;
      p = Piece{key, at, n, run, prevKey, count, false, false};
    }
    p.closes = true;
    pieces.push_back(p);
    prevKey = key;
  }
  return pieces;
}

void Renderer::DrawPiece(const Placement& where, const Piece& p) {
  const TJGdata& d = *drawing_.g;
  const int32_t g = p.key >> 4, l = p.key & 15;
  if (p.opens) {
    const int32_t before = p.prevKey >= 0 ? p.prevKey >> 4 : -1;
    if (g != before) {
      if (before >= 0) out_.Raw("</g>\n");
      LayerOpen(g, -1);
    }
    LayerOpen(g, l);
  }
  const int32_t last = where.layerRuns[static_cast<size_t>(p.key) + 1];
  for (int32_t r = p.run; r < last && where.runs[static_cast<size_t>(r)].from < p.to && out_.Ok(); ++r) {
    const Placement::Run& run = where.runs[static_cast<size_t>(r)];
    const int32_t from = std::max(run.from, p.from), to = std::min(run.to, p.to);
    for (int32_t i = from; i < to; ++i) {
      if (where.Placed(i)) DrawEntity(drawing_, d.EntNo[i]);
    }
  }
  // A cut comes before an entity that opens a run of its own: closing the
  // run here writes what that entity would have written first.
  EndRun();
  if (p.closes) out_.Raw("</g>\n");
}

bool Renderer::Layers(const Placement& where, const std::vector<Piece>& pieces, bool helper) {
  const std::size_t n = pieces.size();
  std::unique_ptr<Share> share;
  std::unique_ptr<Renderer> mine, theirs;
  SlotSink mySink, theirSink;
  std::thread thread;
  // A piece of many more entities than asked for found no cut: it is drawn
  // straight into the sink, never into a buffer.
  const int64_t bufferable = int64_t{SharingSettings().pieceEntities} * 4;
  // Takes an open piece ahead of the one to write whose slot is free; n
  // when there is none. Under the lock.
  auto takeAhead = [&]() {
    const std::size_t end = std::min(n, share->written + kSlots);
    for (std::size_t j = share->written + 1; j < end; ++j) {
      if (share->state[j] == kOpen && pieces[j].entities <= bufferable && !share->busy[j % kSlots]) {
        share->state[j] = kTaken;
        share->busy[j % kSlots] = true;
        return j;
      }
    }
    return n;
  };
  // Draws piece j into its slot; false when out of memory.
  auto drawAhead = [&](Renderer& r, SlotSink& sink, std::size_t j) {
    try {
      std::string& slot = share->slots[j % kSlots];
      slot.clear();
      sink.to = &slot;
      r.DrawPiece(where, pieces[j]);
      r.out_.Flush();
      return true;
    } catch (...) {
      return false;
    }
  };
  // Piece j is drawn into its slot (or the whole run failed). Under the lock.
  auto drawn = [&](std::size_t j, bool ok) {
    share->busy[j % kSlots] = false;
    // One the calling thread took over is written already.
    if (share->state[j] == kTaken) share->state[j] = kDone;
    if (!ok) share->failed = share->stop = true;
    share->cv.notify_all();
  };
  struct Join {
    Share* share;
    std::thread& thread;
    ~Join() {
      if (!thread.joinable()) return;
      {
        std::lock_guard<std::mutex> lock(share->m);
        share->stop = true;
      }
      share->cv.notify_all();
      thread.join();
    }
  };
  if (helper) {
    SharedPieces() = static_cast<int64_t>(n);
    try {
      share = std::make_unique<Share>(n);
      // Room enough for a piece as a rule, taken here: a piece then never
      // grows a buffer on the helper's side, and what is never written
      // never takes memory.
      for (std::string& slot : share->slots) slot.reserve(kSlotBytes);
      mine = std::make_unique<Renderer>(*drawing_.g, answer_.g, options_, mySink);
      theirs = std::make_unique<Renderer>(*drawing_.g, answer_.g, options_, theirSink);
      mine->TakeFrame(*this);
      theirs->TakeFrame(*this);
      thread = std::thread([&] {
        std::unique_lock<std::mutex> lock(share->m);
        while (!share->stop) {
          const std::size_t j = takeAhead();
          if (j == n) {
            share->cv.wait(lock);
            continue;
          }
          lock.unlock();
          const bool ok = drawAhead(*theirs, theirSink, j);
          lock.lock();
          drawn(j, ok);
        }
      });
    } catch (...) {
      // No helper to be had: the calling thread draws every piece itself.
      share.reset();
    }
  }
  Join join{share.get(), thread};

  for (std::size_t next = 0; next < n && out_.Ok();) {
    if (!share) {
      DrawPiece(where, pieces[next++]);
      continue;
    }
    std::unique_lock<std::mutex> lock(share->m);
    if (share->failed) return false;
    const uint8_t state = share->state[next];
    if (state == kTaken) {
      // The helper is drawing it: meanwhile draw one ahead. With nothing
      // left to draw ahead the helper is far behind (another program has
      // its core): the piece is drawn here too, and the helper's copy
      // dropped.
      if (const std::size_t j = takeAhead(); j != n) {
        lock.unlock();
        const bool ok = drawAhead(*mine, mySink, j);
        lock.lock();
        drawn(j, ok);
        continue;
      }
      share->state[next] = kWritten;
    } else if (state == kOpen) {
      share->state[next] = kWritten;
    }
    lock.unlock();
    if (state == kDone) out_.Pass(share->slots[next % kSlots]);
    else DrawPiece(where, pieces[next]);
    lock.lock();
    share->state[next] = kWritten;
    share->written = ++next;
    share->cv.notify_all();
  }
  if (share) {
    std::lock_guard<std::mutex> lock(share->m);
    if (share->failed) return false;
  }
  if (n > 0) out_.Raw("</g>\n");
  return true;
}

}  // namespace jw::preview::detail
