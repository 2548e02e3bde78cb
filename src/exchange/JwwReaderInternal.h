// What the reader's own files share, beyond the class (JwwReader.h).
//   JwwReaderTable.cpp    the classification: keys, field counts, row order
//   JwwReaderSplit.cpp    one line into fields
//   JwwReaderLoad.cpp     files and bytes: encoding, blocks, batches, threads
//   JwwLineBounds.cpp     where lines and characters end in a block
//   JwwReaderRecords.cpp  every record's effect on TJGdata
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/JwwReaderCore.h"

namespace jw {

// The forms of the splitter, made once in JwwReaderSplit.cpp: from UTF-8
// bytes or decoded text up to a line break, and one whole decoded line.
extern template std::size_t TJwwReader::Core::SplitUnits<char, true>(const char*, std::size_t, bool);
extern template std::size_t TJwwReader::Core::SplitUnits<char16_t, true>(const char16_t*, std::size_t, bool);
extern template std::size_t TJwwReader::Core::SplitUnits<char16_t, false>(const char16_t*, std::size_t, bool);

// The record a line of n fields starting with f0 is taken for
// (TJwwReader::Classify): it depends on the fields alone, so either thread
// of a load may find it.
TJwwRecord ClassifyFields(std::u16string_view f0, int32_t n);
// The first field of a line of record r that a threaded load reads ahead
// as a number: field 0 is a number in a line record alone, a key elsewhere.
constexpr int32_t FirstNumberField(TJwwRecord r) { return r == TJwwRecord::Line ? 0 : 1; }

namespace detail {

// Where a line's fields are in its batch: they follow the line before's in
// text, ends and numbers, so a batch's lines are walked in order from its
// start.
template <class Number, class Flag>
struct LineFields {
  const char16_t* text;
  const uint32_t* ends;
  Number* numbers;
  Flag* shortest;
  // Where field k's text starts; it ends at text + ends[k].
  uint32_t Begin(std::size_t k) const { return k == 0 ? 0 : ends[k - 1]; }
  void Next(uint32_t n) {
    text += ends[n - 1];
    ends += n;
    numbers += n;
    shortest += n;
  }
};

}  // namespace detail

// The sizes that shape a load: a file is read blockBytes at a time; one of
// threadedBytes or more is split on a second thread, in batches that close
// after about batchUnits units of fields or batchLines lines, whichever
// comes first. Each batch wakes the other thread, which costs more than a
// short line, so batchLines is high; but every page of the blocks and
// batches is touched fresh in each run, and a fresh page costs more than
// the wake-ups a larger batch saves: a batch's text is 64 KB. The toolkit never
// changes them; tests lower them, while no load runs, to run blocks and
// batches on small files.
struct LoadSizes {
  std::size_t blockBytes = std::size_t{1} << 18;
  std::uint64_t threadedBytes = std::uint64_t{4} << 20;
  std::size_t batchUnits = std::size_t{1} << 15;
  std::size_t batchLines = std::size_t{1} << 14;
};
extern LoadSizes loadSizes;

// Seam: while set, the splitting thread cannot be started, as when the
// system has no thread to give; loads take the one-thread path.
extern std::atomic<bool> threadStartFails;
// Loads that started a splitting thread, and the batches they interpreted,
// for tests to tell which way a load went and how it was cut.
extern std::atomic<std::int64_t> threadedLoads;
extern std::atomic<std::int64_t> threadedBatches;

}  // namespace jw
