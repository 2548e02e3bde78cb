// Reading the host's exchange file into TJGdata.
//
// A file is read a block at a time and interpreted line by line as its
// blocks arrive, so a load holds one block and what it stores, never the
// whole file nor a decoded copy of it. UTF-8 lines are split straight from
// the bytes (only runs of non-ASCII bytes get decoded); other encodings are
// decoded a piece of whole lines at a time.
#include <cstring>
#include <new>
#include <stdexcept>

#include "exchange/JwwReaderInternal.h"

namespace jw {
namespace {

// The code unit at byte offset i of a text of the given encoding.
uint32_t UnitAt(std::string_view b, std::size_t i, TextEncoding enc) {
  const auto u = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[k])); };
  switch (enc) {
    case TextEncoding::Utf16LE: return u(i) | (u(i + 1) << 8);
    case TextEncoding::Utf16BE: return (u(i) << 8) | u(i + 1);
    default: return u(i);
  }
}

std::size_t UnitSize(TextEncoding enc) {
  return enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE ? 2 : 1;
}

// The end of the whole lines in b, which starts at a line: just past its last
// line break. A CR as the very last unit may still get its LF, so it does
// not end a line yet.
std::size_t WholeLinesEnd(std::string_view b, TextEncoding enc) {
  const std::size_t unit = UnitSize(enc);
  const std::size_t units = b.size() - b.size() % unit;
  for (std::size_t i = units; i >= unit;) {
    i -= unit;
    const uint32_t c = UnitAt(b, i, enc);
    // Seen from the back, a CR's LF would have been found first.
    if (c == u'\n' || (c == u'\r' && i + unit < units)) return i + unit;
  }
  return 0;
}

// Where a piece of b that starts at pos ends: just after the first line
// break at or beyond pos + 1 MiB, so that pieces hold whole lines and a
// decoded piece stays small.
std::size_t PieceEnd(std::string_view b, std::size_t pos, TextEncoding enc) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t unit = UnitSize(enc);
  if (b.size() - pos <= kPiece) return b.size();
  for (std::size_t i = pos + kPiece; i + unit <= b.size(); i += unit) {
    const uint32_t c = UnitAt(b, i, enc);
    if (c == u'\n') return i + unit;
    if (c == u'\r')
      return i + 2 * unit <= b.size() && UnitAt(b, i + unit, enc) == u'\n' ? i + 2 * unit : i + unit;
  }
  return b.size();
}

}  // namespace

std::size_t TJwwReader::Start(std::string_view head) {
  lines_ = 0;
  dimLine_ = false;
  const DetectedEncoding detected = DetectEncoding(head);
  encoding_ = detected.encoding;
  g_.MojiCode = encoding_ == TextEncoding::Utf8;
  return detected.markLength;
}

std::size_t TJwwReader::Consume(std::string_view bytes, bool last) {
  const std::size_t end = last ? bytes.size() : WholeLinesEnd(bytes, encoding_);
  bytes = bytes.substr(0, end);
  if (encoding_ == TextEncoding::Utf8) {
    // Split straight from the bytes: only runs of non-ASCII get decoded.
    for (std::size_t p = 0; p < bytes.size();) {
      p += SplitUnits<char, true>(bytes.data() + p, bytes.size() - p);
      ++lines_;
      Interpret();
    }
    return end;
  }
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t piece = PieceEnd(bytes, pos, encoding_);
    chunk_.clear();
    AppendDecoded(chunk_, bytes.substr(pos, piece - pos), encoding_);
    for (std::size_t p = 0; p < chunk_.size();) {
      p += SplitUnits<char16_t, true>(chunk_.data() + p, chunk_.size() - p);
      ++lines_;
      Interpret();
    }
    pos = piece;
  }
  return end;
}

void TJwwReader::LoadBytes(std::string_view bytes) {
  const std::size_t mark = Start(bytes);
  Consume(bytes.substr(mark), true);
}

ReadStatus TJwwReader::LoadFile(const std::u16string& fn) {
  g_.MojiCode = false;
  lines_ = 0;
  // Read and interpret block by block: a load holds one block of the file,
  // never all of it. A line longer than the block grows the block.
  try {
    FileReader f;
    if (const ReadStatus opened = f.Open(fn); opened != ReadStatus::Ok) return opened;
    // A small file needs no large block; fresh memory is not free.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string block(f.SizeHint() < kBlock ? static_cast<std::size_t>(f.SizeHint()) + 1 : kBlock, '\0');
    std::size_t have = 0;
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
      from += Consume(std::string_view(block.data() + from, have - from), last);
      if (from == 0 && have == block.size()) block.resize(block.size() * 2);
      std::memmove(block.data(), block.data() + from, have - from);
      have -= from;
    }
    return ReadStatus::Ok;
  } catch (const std::bad_alloc&) {
    return ReadStatus::OutOfMemory;
  } catch (const std::length_error&) {  // a block beyond what a string can hold
    return ReadStatus::OutOfMemory;
  } catch (...) {  // a notes object's own failure
    return ReadStatus::ReadError;
  }
}

void TJwwReader::ParseLine(std::u16string_view line) {
  SplitUnits<char16_t, false>(line.data(), line.size());
  ++lines_;
  Interpret();
}
// ---- TJGdata's entry points ----

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  try {
    TJwwReader reader(*this);
    // Out of memory part way: what was read stays, the caller sees false.
    return reader.LoadFile(fn) == ReadStatus::Ok;
  } catch (...) {
    return false;
  }
}

void TJGdata::LoadTempBytes(std::string_view bytes) {
  try {
    TJwwReader reader(*this);
    reader.LoadBytes(bytes);
  } catch (...) {
  }
}

}  // namespace jw
