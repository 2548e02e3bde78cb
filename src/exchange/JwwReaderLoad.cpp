// Reading the host's exchange file into TJGdata.
//
// A file is read a block at a time and interpreted line by line as its
// blocks arrive, so a load holds one block (on two threads, also a few
// batches of split lines) and what it stores, never the whole file nor a
// decoded copy of it. UTF-8 lines are split straight from
// the bytes (only runs of non-ASCII bytes get decoded); other encodings are
// decoded a piece of whole lines at a time.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "exchange/JwwBatches.h"
#include "exchange/JwwLineBounds.h"
#include "exchange/JwwNumberTexts.h"
#include "exchange/JwwReaderInternal.h"
#include "exchange/JwwSteps.h"

namespace jw {

using detail::Batch;
using detail::BatchRing;
using detail::BreakRun;
using detail::CharacterStart;
using detail::PieceEnd;
using detail::ReadFields;
using detail::UnitSize;
using detail::WholeLinesEnd;

std::size_t TJwwReader::Core::Start(std::string_view head) {
  lines_ = 0;
  dimLine_ = false;
  open_ = {};
  const DetectedEncoding detected = DetectEncoding(head);
  encoding_ = detected.encoding;
  if (!splitOnly_) g_.MojiCode = encoding_ == TextEncoding::Utf8;
  return detected.markLength;
}

template <class OnLine, class OnBlanks>
std::size_t TJwwReader::Core::Consume(std::string_view bytes, bool last, OnLine&& onLine, OnBlanks&& onBlanks) {
  const std::size_t end = last ? bytes.size() : WholeLinesEnd(bytes, encoding_);
  bytes = bytes.substr(0, end);
  // A line taken up again from the last piece is never a blank one.
  const auto blanks = [&](const auto* s, std::size_t len) -> std::size_t {
    if (open_.open) return 0;
    std::size_t lines = 0;
    const std::size_t run = BreakRun(s, len, lines);
    if (lines != 0) onBlanks(lines);
    return run;
  };
  if (encoding_ == TextEncoding::Utf8) {
    // Split straight from the bytes: only runs of non-ASCII get decoded.
    for (std::size_t p = 0; p < bytes.size();) {
      if (const std::size_t run = blanks(bytes.data() + p, bytes.size() - p); run != 0) {
        p += run;
        continue;
      }
      p += SplitUnits<char, true>(bytes.data() + p, bytes.size() - p);
      onLine();
    }
    return end;
  }
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t piece = PieceEnd(bytes, pos, encoding_);
    chunk_.clear();
    AppendDecoded(chunk_, bytes.substr(pos, piece - pos), encoding_);
    for (std::size_t p = 0; p < chunk_.size();) {
      if (const std::size_t run = blanks(chunk_.data() + p, chunk_.size() - p); run != 0) {
        p += run;
        continue;
      }
      p += SplitUnits<char16_t, true>(chunk_.data() + p, chunk_.size() - p);
      onLine();
    }
    pos = piece;
  }
  return end;
}

std::size_t TJwwReader::Core::ConsumeOpen(std::string_view bytes) {
  // The last unit stays: a CR there may yet get its LF.
  if (bytes.size() <= UnitSize(encoding_)) return 0;
  const std::size_t cut = CharacterStart(bytes, bytes.size() - UnitSize(encoding_), encoding_);
  if (cut == 0) return 0;
  if (encoding_ == TextEncoding::Utf8) {
    SplitUnits<char, true>(bytes.data(), cut, true);
  } else {
    chunk_.clear();
    AppendDecoded(chunk_, bytes.substr(0, cut), encoding_);
    SplitUnits<char16_t, true>(chunk_.data(), chunk_.size(), true);
  }
  return cut;
}

template <class OnLine, class OnBlanks>
ReadStatus TJwwReader::Core::SplitFile(FileReader& f, OnLine&& onLine, OnBlanks&& onBlanks) {
  // A small file needs no large block; fresh memory is not free.
  const std::size_t blockBytes = loadSizes.blockBytes;
  std::string block(f.SizeHint() < blockBytes ? static_cast<std::size_t>(f.SizeHint()) + 1 : blockBytes, '\0');
  std::size_t have = 0;
  std::uint64_t taken = 0;  // bytes of the file split so far
  bool started = false, last = false;
  while (!last) {
    // Fill the block, or find the end.
    while (have < block.size()) {
      std::size_t got = 0;
      if (const ReadStatus read = f.Read(block.data() + have, block.size() - have, got); read != ReadStatus::Ok)
        return read;
      if (got == 0) {
        last = true;
        break;
      }
      have += got;
    }
    std::size_t from = 0;
    if (!started) {
      from = Start(std::string_view(block.data(), have));
      started = true;
    }
    const std::uint64_t left = f.SizeHint() > taken ? f.SizeHint() - taken : 0;
    roomHint_ = static_cast<std::size_t>(std::min<std::uint64_t>(left / UnitSize(encoding_) + 1, SIZE_MAX / 4));
    from += Consume(std::string_view(block.data() + from, have - from), last, onLine, onBlanks);
    // A line longer than the block is split in pieces, not held whole; the
    // block grows only when no piece ends between characters.
    if (from == 0 && have == block.size()) {
      from = ConsumeOpen(std::string_view(block.data(), have));
      if (from == 0) block.resize(block.size() * 2);
    }
    std::memmove(block.data(), block.data() + from, have - from);
    have -= from;
    taken += from;
  }
  return ReadStatus::Ok;
}

namespace {

struct Stopped {};

}  // namespace

LoadSizes loadSizes;
std::atomic<bool> threadStartFails{false};
std::atomic<std::int64_t> threadedLoads{0};
std::atomic<std::int64_t> threadedBatches{0};

void TJwwReader::Core::ForgetFields() noexcept {
  n_ = 0;
  text_ = buf_.data();
  fieldEnds_ = ends_.data();
  numbers_ = nullptr;
  shortest_ = nullptr;
  record_ = nullptr;
}

bool TJwwReader::Core::LoadThreaded(FileReader& f, ReadStatus& status) {
  const LoadSizes sizes = loadSizes;
  std::unique_ptr<BatchRing> ring;
  std::thread splitter;
  try {
    if (threadStartFails) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ring = std::make_unique<BatchRing>(sizes);
    splitter = std::thread([&f, r = ring.get(), &g = g_, sizes, texts = texts_ != nullptr] {
      // The splitting side: everything but the records. Unless the
      // interpreter has given up, whatever happens here ends in a last
      // batch that says so.
      Batch* b = r->TakeFree();
      if (b == nullptr) return;
      std::optional<Core> reader;
      ReadStatus read = ReadStatus::Ok;
      std::size_t counted = 0;  // lines in this batch, kept or not
      uint32_t ignored = 0;     // lines not kept since the last kept one
      try {
        Core& split = reader.emplace(g, nullptr, nullptr);
        split.splitOnly_ = true;
        // The batch lends the splitter its rooms while it fills them.
        const auto lend = [&] {
          b->shortestTexts = texts;
          split.buf_.swap(b->text);
          split.base_ = 0;
          split.endsRoom_ = b->ends.data();
          split.endsBase_ = 0;
        };
        lend();
        // Lines close a batch as units do, kept or not; so does a room for
        // ends that could not take another line's.
        const auto closeIfFull = [&] {
          if (split.base_ < sizes.batchUnits && counted < sizes.batchLines &&
              b->ends.size() - split.endsBase_ >= TJwwReader::kMaxFields)
            return;
          b->ignoredAfter = ignored;
          ignored = 0;
          counted = 0;
          // Whichever side is the slower leaves the reading to the other.
          if (r->Waiting()) ReadFields(*b, split.buf_.data());
          split.buf_.swap(b->text);
          b->encoding = split.encoding_;
          r->Queue(b);
          b = r->TakeFree();
          if (b == nullptr) throw Stopped{};
          lend();
        };
        read = split.SplitFile(
            f,
            [&] {
              const auto n = static_cast<std::size_t>(split.n_);
              const uint32_t* const ends = split.fieldEnds_;
              ++counted;
              // A line of no field means nothing without notes: it is
              // counted, not kept. Which record a line is, the thread that
              // reads its numbers finds.
              if (n == 1 && ends[0] == 0) {
                ++ignored;
              } else {
                b->lines.push_back(Batch::Line::Of(ignored, n));
                ignored = 0;
                split.base_ += ends[n - 1];
                split.endsBase_ += n;
              }
              closeIfFull();
            },
            [&](std::size_t blanks) {
              counted += blanks;
              ignored += static_cast<uint32_t>(blanks);
              closeIfFull();
            });
      } catch (const Stopped&) {
        return;
      } catch (const std::bad_alloc&) {
        read = ReadStatus::OutOfMemory;
      } catch (const std::length_error&) {
        read = ReadStatus::OutOfMemory;
      } catch (...) {
        read = ReadStatus::ReadError;
      }
      b->ignoredAfter = ignored;
      // The batch takes its text back, and the encoding, once known.
      if (reader) {
        reader->buf_.swap(b->text);
        b->encoding = reader->encoding_;
        try {
          if (r->Waiting()) ReadFields(*b, b->text.data());
        } catch (...) {
          // No numbers, no lines: what came before stays, and the load has
          // run out of memory.
          b->lines.clear();
          read = ReadStatus::OutOfMemory;
        }
      }
      b->last = true;
      b->status = read;
      r->Queue(b);
    });
  } catch (...) {
    return false;  // no thread, or no room for the batches: nothing was read
  }
  ++threadedLoads;
  // The interpreting side. However it ends, the splitter is stopped and
  // waited for before anything it uses goes, and the fields no longer point
  // into the batches.
  struct Join {
    Core& core;
    BatchRing& ring;
    std::thread& thread;
    ~Join() {
      ring.Stop();
      thread.join();
      core.ForgetFields();
    }
  } join{*this, *ring, splitter};
  for (;;) {
    Batch* b = ring->TakeQueued();
    if (!b->fieldsRead) ReadFields(*b, b->text.data());
    if (lines_ == 0) {
      encoding_ = b->encoding;
      g_.MojiCode = encoding_ == TextEncoding::Utf8;
    }
    detail::LineFields<const double, const uint8_t> at{b->text.data(), b->ends.data(), b->numbers.data(),
                                                      b->shortest.data()};
    const TJwwRecord* record = b->records.data();
    for (const Batch::Line line : b->lines) {
      const uint32_t n = line.N();
      text_ = at.text;
      fieldEnds_ = at.ends;
      numbers_ = at.numbers;
      shortest_ = at.shortest;
      record_ = record++;
      n_ = static_cast<int32_t>(n);
      lines_ += line.IgnoredBefore() + 1;
      if (texts_ != nullptr) {
        const auto first = static_cast<uint32_t>(FirstNumberField(*record_));
        texts_->LineStarts({at, first, n});
      }
      Interpret();
      at.Next(n);
    }
    lines_ += b->ignoredAfter;
    const bool last = b->last;
    status = b->status;
    // A batch is sent before it goes back: its number texts go with it.
    if (afterBatch_) afterBatch_();
    ring->Free(b);
    threadedBatches.fetch_add(1, std::memory_order_relaxed);
    if (last) break;
  }
  return true;
}

ReadStatus TJwwReader::Core::LoadBytes(std::string_view bytes) noexcept try {
  // A failed object may lack its arrays: it would misread what it loads.
  if (g_.Failed()) return ReadStatus::OutOfMemory;
  const std::size_t mark = Start(bytes);
  Consume(
      bytes.substr(mark), true,
      [this] {
        ++lines_;
        Interpret();
      },
      [this](std::size_t blanks) { lines_ += static_cast<int64_t>(blanks); });
  return ReadStatus::Ok;
} catch (const std::bad_alloc&) {
  ForgetFields();
  TJGdata::Steps::MarkFailed(g_);
  return ReadStatus::OutOfMemory;
} catch (const std::length_error&) {
  ForgetFields();
  TJGdata::Steps::MarkFailed(g_);
  return ReadStatus::OutOfMemory;
} catch (...) {  // a notes object's own failure
  ForgetFields();
  return ReadStatus::ReadError;
}

ReadStatus TJwwReader::Core::LoadFile(const std::u16string& fn) noexcept {
  // A failed object may lack its arrays: it would misread what it loads.
  if (g_.Failed()) return ReadStatus::OutOfMemory;
  const ReadStatus status = LoadFileInto(fn);
  if (status == ReadStatus::OutOfMemory) TJGdata::Steps::MarkFailed(g_);
  if (status != ReadStatus::Ok) ForgetFields();
  return status;
}

ReadStatus TJwwReader::Core::LoadFileInto(const std::u16string& fn) noexcept {
  g_.MojiCode = false;
  lines_ = 0;
  dimLine_ = false;
  // Read and interpret block by block: a load holds one block of the file,
  // never all of it. A line longer than the block grows the block.
  try {
    FileReader f;
    if (const ReadStatus opened = f.Open(fn); opened != ReadStatus::Ok) return opened;
    ReadStatus status = ReadStatus::Ok;
    if (notes_ == nullptr && f.SizeHint() >= loadSizes.threadedBytes && LoadThreaded(f, status))
      return status;
    return SplitFile(
        f,
        [this] {
          ++lines_;
          Interpret();
        },
        [this](std::size_t blanks) { lines_ += static_cast<int64_t>(blanks); });
  } catch (const std::bad_alloc&) {
    return ReadStatus::OutOfMemory;
  } catch (const std::length_error&) {  // a block beyond what a string can hold
    return ReadStatus::OutOfMemory;
  } catch (...) {  // a notes object's own failure
    return ReadStatus::ReadError;
  }
}

void TJwwReader::Core::ParseLine(std::u16string_view line) noexcept try {
  if (g_.Failed()) return;
  SplitUnits<char16_t, false>(line.data(), line.size());
  ++lines_;
  Interpret();
} catch (...) {
  TJGdata::Steps::MarkFailed(g_);
}
// ---- TJGdata's entry points ----

bool TJGdata::OpenTempFile(const std::u16string& fn) noexcept { return LoadTempFile(fn) == ReadStatus::Ok; }

ReadStatus TJGdata::LoadTempFile(const std::u16string& fn) noexcept {
  MojiCode = false;
  TJwwReader reader(*this);
  // Out of memory part way: what was read stays, and the object has failed.
  return reader.LoadFile(fn);
}

ReadStatus TJGdata::LoadTempBytes(std::string_view bytes) noexcept {
  TJwwReader reader(*this);
  return reader.LoadBytes(bytes);
}

}  // namespace jw
