#include "exchange/JwwBatches.h"

#include <limits>

#include "exchange/JwwQuickReal.h"
#include "exchange/JwwRecords.h"

namespace jw::detail {

// A batch closes once its text reaches batchUnits or its lines batchLines;
// each line but the last has at most one field more than units, and the
// last at most kMaxFields.
BatchRing::BatchRing(const LoadSizes& sizes) {
  const std::size_t ends = sizes.batchUnits + sizes.batchLines + TJwwReader::kMaxFields;
  for (Batch& b : batches_) {
    b.text = UnitRoom(sizes.batchUnits + 4096);
    b.ends = Room<uint32_t>(ends);
    b.numbers = Room<double>(ends);
    b.shortest = Room<uint8_t>(ends);
    b.records = Room<TJwwRecord>(sizes.batchLines + 1);
    freed_.Push(&b);
  }
}

Batch* BatchRing::TakeFree() {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait(lock, [&] { return stopped_ || !freed_.Empty(); });
  if (stopped_) return nullptr;
  Batch* b = freed_.Pop();
  b->lines.clear();
  b->ignoredAfter = 0;
  b->fieldsRead = false;
  return b;
}

bool BatchRing::Waiting() {
  const std::lock_guard<std::mutex> lock(m_);
  return !queued_.Empty();
}

void BatchRing::Queue(Batch* b) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    queued_.Push(b);
  }
  cv_.notify_all();
}

Batch* BatchRing::TakeQueued() {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait(lock, [&] { return !queued_.Empty(); });
  return queued_.Pop();
}

void BatchRing::Free(Batch* b) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    freed_.Push(b);
  }
  cv_.notify_all();
}

void BatchRing::Stop() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    stopped_ = true;
  }
  cv_.notify_all();
}

void ReadFields(Batch& b, const char16_t* text) {
  // Lines in a row often share their key and count, and so their record:
  // the table is searched again only when either changes.
  std::u16string_view lastKey;
  int32_t lastN = -1;
  TJwwRecord lastRecord = TJwwRecord::Ignored;
  LineFields<double, uint8_t> at{text, b.ends.data(), b.numbers.data(), b.shortest.data()};
  TJwwRecord* record = b.records.data();
  for (const Batch::Line line : b.lines) {
    const uint32_t n = line.N();
    const char16_t* const t = at.text;
    const uint32_t* const ends = at.ends;
    double* const out = at.numbers;
    uint8_t* const shortest = at.shortest;
    const std::u16string_view key(t, ends[0]);
    if (static_cast<int32_t>(n) != lastN || key.size() != lastKey.size() || !records::StartsWithKey(key, lastKey)) {
      lastRecord = ClassifyFields(key, static_cast<int32_t>(n));
      lastKey = key;
      lastN = static_cast<int32_t>(n);
    }
    *record++ = lastRecord;
    for (auto k = static_cast<std::size_t>(FirstNumberField(lastRecord)); k < n; ++k) {
      const uint32_t from = at.Begin(k), end = ends[k];
#if defined(__x86_64__) || defined(_M_X64)
      // QuickDecimalOf reads the 16 units that end with the field.
      if (QuickDecimal d; static_cast<std::size_t>(t - text) + end >= 16 && QuickDecimalOf(t + from, end - from, d)) {
        out[k] = DecimalValue(d);
        if (b.shortestTexts) shortest[k] = IsShortestText(d, t + from, end - from);
        continue;
      }
#endif
      const NumberResult<double> r = ReadFloat(std::u16string_view(t + from, end - from));
      out[k] = r.Ok() ? r.value : std::numeric_limits<double>::quiet_NaN();
      if (b.shortestTexts) shortest[k] = 0;
    }
    at.Next(n);
  }
  b.fieldsRead = true;
}

}  // namespace jw::detail
