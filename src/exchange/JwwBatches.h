// The batches of a threaded load: lines split on one thread, on their way
// to be interpreted on the other, and the ring they go round in.
#pragma once
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "exchange/JwwReaderCore.h"
#include "exchange/JwwReaderInternal.h"

namespace jw::detail {

// Lines split on one thread, on their way to be interpreted on the other.
struct Batch {
  // Short lines make the lines the most of what crosses between the
  // threads, and on a file of them the crossing cost more than the
  // splitting (it loaded as fast on one core as on two). So a line is kept
  // in 4 bytes, its fields are found by walking the lines (LineFields), and
  // the lines, once written, are only read: the records go apart, written
  // by whichever thread reads the numbers.
  struct Line {
    static Line Of(uint32_t ignoredBefore, std::size_t n) { return {ignoredBefore << 10 | static_cast<uint32_t>(n)}; }
    // Lines before it that mean nothing, not kept.
    uint32_t IgnoredBefore() const { return bits >> 10; }
    uint32_t N() const { return bits & 0x3FF; }
    uint32_t bits;
  };
  static_assert(TJwwReader::kMaxFields < (1 << 10));
  // A batch closes before its lines reach batchLines, kept or not.
  static_assert(LoadSizes{}.batchLines <= (1 << 22));
  UnitRoom text;
  // Each line's field ends, written there by the splitter, and its fields
  // read as numbers, slot for slot. A slot is written only when its field
  // is read as a number, so those nobody reads cost no memory traffic. A
  // number that is not Ok is kept as a NaN, for its reader to read again,
  // so a slot takes 8 bytes, not 16: on a drawing the numbers are a large
  // part of what crosses between the threads.
  Room<uint32_t> ends;
  Room<double> numbers;
  // With shortestTexts, beside each number: whether its field is the text
  // FloatToText writes for it (IsShortestText), for a send to send the
  // text rather than print the number again.
  Room<uint8_t> shortest;
  bool shortestTexts = false;
  std::vector<Line> lines;
  Room<TJwwRecord> records;  // each line's, with the numbers
  uint32_t ignoredAfter = 0;  // lines after the last kept one that mean nothing
  TextEncoding encoding = TextEncoding::Ansi;
  bool fieldsRead = false;  // numbers and each line's record are filled in
  bool last = false;
  ReadStatus status = ReadStatus::Ok;
};

// The batches go round: the splitter fills a free one and queues it, the
// interpreter empties the queued ones in order and frees them. Both lists
// keep their order, so the batches are used in turn whatever the timing,
// and each thread allocates the same way in every run.
class BatchRing {
 public:
  // Eight, not four: on a file of short lines the splitter, with room to
  // run ahead, waits less, and the load took a sixth less time.
  static constexpr std::size_t kBatches = 8;

  explicit BatchRing(const LoadSizes& sizes);
  // A free batch, emptied; null once the interpreter has stopped.
  Batch* TakeFree();
  // Whether batches wait to be interpreted: the interpreter is the slower.
  bool Waiting();
  void Queue(Batch* b);
  Batch* TakeQueued();
  void Free(Batch* b);
  // The interpreter gives up: the splitter stops at its next batch.
  void Stop();

 private:
  // First in, first out, with room for every batch: passing one on never
  // allocates.
  class Fifo {
   public:
    bool Empty() const { return count_ == 0; }
    void Push(Batch* b) { at_[(head_ + count_++) % kBatches] = b; }
    Batch* Pop() {
      Batch* b = at_[head_];
      head_ = (head_ + 1) % kBatches;
      --count_;
      return b;
    }

   private:
    std::array<Batch*, kBatches> at_{};
    std::size_t head_ = 0, count_ = 0;
  };
  std::mutex m_;
  std::condition_variable cv_;
  std::array<Batch, kBatches> batches_;
  Fifo queued_, freed_;
  bool stopped_ = false;
};

// Every field of a batch read as a real, and every line's record. Done once
// the batch is split, not line by line: a line's text, read back right
// after it was written, would wait for its stores to land.
void ReadFields(Batch& b, const char16_t* text);

}  // namespace jw::detail
