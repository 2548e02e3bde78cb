/*
 * Prints the numbers of a bulk send on a second thread, in chunks of 1024 entries that pass
 * through a ring of four slots. Start launches the thread, the sender then asks At for entries in
 * rising order, and Stop joins it. Both sides claim chunks through one atomic counter, so a chunk
 * is printed by one side only, while the mutex guards publishing a filled slot and giving it back.
 * The thread reads the drawing data and the positions without a lock, so neither may change or go
 * away before Stop.
 */
#include "exchange/JwwAhead.h"

#include <atomic>
#include <cstring>
#include <new>

#include "exchange/JwwWriterText.h"

namespace jw::detail {

thread_local const AheadItem* tAhead = nullptr;
std::atomic<bool> aheadStartFails{false};
std::atomic<int64_t> aheadChunks{0};

// The count is compared first, so memcmp cannot read past a shorter list. Comparing bits also
// keeps 0.0 and -0.0 apart, which == would treat as equal.
bool AheadItem::Matches(std::initializer_list<double> values) const {
  // Bit for bit, the values the text was printed from: == never matches a
  // NaN.
  return values.size() == n && std::memcmp(values.begin(), v, n * sizeof(double)) == 0;
}

bool NumbersAhead::Start(int32_t count, const int32_t* positions, std::size_t stride) noexcept {
  static_assert(kText >= std::size_t{kItems} * 8 * writer::kNumberRoom, "a chunk's text holds eight numbers an entry");
  if (!kPrintsAhead || aheadStartFails || count <= 0) return false;
  total_ = count;
  // Rounds up so that a partly filled last chunk counts: 20000 entries give 20 chunks, the last
  // holding 544.
  chunks_ = (static_cast<std::size_t>(count) + kItems - 1) / kItems;
  positions_ = positions;
  stride_ = stride;
  try {
    for (Slot& s : slots_) {
      s.items.reset(new AheadItem[kItems]);
      s.text.reset(new char[kText]);
    }
    // The slots are allocated before this, so the thread never sees a missing buffer. If anything
    // throws, thread_ stays unjoinable and Stop has nothing to do.
    thread_ = std::thread([this] { Print(); });
    return true;
  } catch (...) {
    return false;
  }
}

void NumbersAhead::Stop() noexcept {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(m_);
    // Set under the lock so that the printer cannot miss it between testing its condition and
    // going to sleep. A chunk already being printed is finished first.
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

int32_t NumbersAhead::PositionAt(int32_t k) const {
  int32_t pos;
  // The stride is in bytes, so positions can sit inside larger records: with a stride of 12, k = 3
  // reads at byte 36.
  std::memcpy(&pos, reinterpret_cast<const char*>(positions_) + static_cast<std::size_t>(k) * stride_, sizeof pos);
  return pos;
}

void NumbersAhead::Fill(AheadItem& item, char*& text, int32_t pos) const {
  // Items start uninitialised and are reused, so n is cleared before any early return. An invalid
  // record number or a kind not listed below leaves it 0, and the sender prints that entry.
  item.n = 0;
  const TJwwEntNo& en = g_.EntNo[pos];
  const int32_t no = en.no;
  double* v = item.v;
  // The values each kind's drawing command is sent with, in its order.
  switch (en.yn) {
    case kEntLine:
      if (!g_.EntLine.Valid(no)) return;
      {
        const TJwwEntLine& e = g_.EntLine[no];
        v[0] = e.x1, v[1] = e.y1, v[2] = e.x2, v[3] = e.y2;
        item.n = 4;
      }
      break;
    case kEntCirc:
      if (!g_.EntCirc.Valid(no)) return;
      {
        const TJwwEntCircle& e = g_.EntCirc[no];
        v[0] = e.cx, v[1] = e.cy, v[2] = e.cr;
        item.n = 3;
      }
      break;
    case kEntArc:
      if (!g_.EntArc.Valid(no)) return;
      {
        const TJwwEntArc& e = g_.EntArc[no];
        v[0] = e.cx, v[1] = e.cy, v[2] = e.cr, v[3] = e.sa, v[4] = e.ea, v[5] = e.he, v[6] = e.ka;
        item.n = 7;
      }
      break;
    case kEntPnt:
      if (!g_.EntPnt.Valid(no)) return;
      v[0] = g_.EntPnt[no].px, v[1] = g_.EntPnt[no].py;
      item.n = 2;
      break;
    case kEntSld2:
      if (!g_.EntSld2.Valid(no)) return;
      {
        const TJwwEntSld2& e = g_.EntSld2[no];
        v[0] = e.x1, v[1] = e.y1, v[2] = e.x2, v[3] = e.y2;
        item.n = 4;
      }
      break;
    case kEntSld3:
      if (!g_.EntSld3.Valid(no)) return;
      {
        const TJwwEntSld3& e = g_.EntSld3[no];
        v[0] = e.x1, v[1] = e.y1, v[2] = e.x2, v[3] = e.y2, v[4] = e.x3, v[5] = e.y3;
        item.n = 6;
      }
      break;
    case kEntSld4:
      if (!g_.EntSld4.Valid(no)) return;
      {
        const TJwwEntSld4& e = g_.EntSld4[no];
        v[0] = e.x1, v[1] = e.y1, v[2] = e.x2, v[3] = e.y2, v[4] = e.x3, v[5] = e.y3, v[6] = e.x4, v[7] = e.y4;
        item.n = 8;
      }
      break;
    case kEntSldO:
    case kEntSldG: {
      const TJwwArray<TJwwEntSldD>& arr = en.yn == kEntSldO ? g_.EntSldO : g_.EntSldG;
      if (!arr.Valid(no)) return;
      const TJwwEntSldD& e = arr[no];
      v[0] = e.cx, v[1] = e.cy, v[2] = e.cr, v[3] = e.he, v[4] = e.ka, v[5] = e.sa, v[6] = e.da, v[7] = e.ri;
      item.n = 8;
      break;
    }
    default:
      return;
  }
  item.text = text;
  // text moves on past what was written, packing the entries of a chunk one after another in the
  // slot's buffer.
  text = writer::PutNumbers(text, v, item.n);
  item.len = static_cast<uint16_t>(text - item.text);
}

void NumbersAhead::Print() {
  try {
    for (;;) {
      const std::size_t c = claimed_.fetch_add(1);
      if (c >= chunks_) break;
      {
        std::unique_lock<std::mutex> lock(m_);
        // Chunk c reuses the slot of chunk c - 4, so it waits until the sender has left that one:
        // chunk 4 needs released_ to be at least 1.
        cv_.wait(lock, [&] { return stop_ || c < released_ + kSlots; });
        if (stop_) break;
      }
      Slot& s = slots_[c % kSlots];
      char* text = s.text.get();
      const int32_t first = static_cast<int32_t>(c) * kItems;
      const int32_t end = total_ - first < kItems ? total_ : first + kItems;
      for (int32_t k = first; k < end; ++k)
        Fill(s.items[static_cast<std::size_t>(k - first)], text, positions_ ? PositionAt(k) : k);
      {
        const std::lock_guard<std::mutex> lock(m_);
        // Publishes the slot: the sender reads its items only after seeing this number under the
        // same lock.
        s.chunk = c;
      }
      cv_.notify_all();
      aheadChunks.fetch_add(1, std::memory_order_relaxed);
    }
  } catch (...) {
    // Out of memory printing a rare number: the sender prints the rest.
  }
  {
    const std::lock_guard<std::mutex> lock(m_);
    // Frees a sender waiting for a chunk that was claimed but will not be printed; At then leaves
    // that chunk to the sender.
    ended_ = true;
  }
  cv_.notify_all();
}

// The claiming and waiting happen once per chunk; later calls within it take no lock. A returned
// item stays valid only until At is called for a later chunk, because its slot may then be
// overwritten.
const AheadItem* NumbersAhead::At(int32_t k) {
  const auto c = static_cast<std::size_t>(k / kItems);
  if (c != reading_) {
    // On to chunk c: the ones before it go back to the printer.
    {
      const std::lock_guard<std::mutex> lock(m_);
      released_ = c;
    }
    cv_.notify_all();
    reading_ = c;
    own_ = c == mine_;
    std::size_t next = claimed_.load();
    while (next <= c && !own_) own_ = claimed_.compare_exchange_weak(next, c + 1);
    if (!own_) {
      // The printer has it, or is on it.
      std::unique_lock<std::mutex> lock(m_);
      if (slots_[c % kSlots].chunk != c && !ended_) {
        // It is behind: the next chunk is the sender's own, so that the
        // printer never sets the pace alone.
        std::size_t after = c + 1;
        // Succeeds only if the printer has claimed nothing past c. Waiting at chunk 5 with
        // claimed_ at 6, the sender reserves 6 and the printer goes on to 7.
        if (claimed_.compare_exchange_strong(after, c + 2)) mine_ = c + 1;
        cv_.wait(lock, [&] { return slots_[c % kSlots].chunk == c || ended_; });
      }
      own_ = slots_[c % kSlots].chunk != c;
    }
  }
  if (own_) return nullptr;
  const AheadItem& item = slots_[c % kSlots].items[static_cast<std::size_t>(k) % kItems];
  return item.n != 0 ? &item : nullptr;
}

}  // namespace jw::detail
