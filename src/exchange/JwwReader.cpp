// TJwwReader's face: each operation hands over to the working state, or
// reports the out of memory that kept it from being made.
#include <new>

#include "exchange/JwwReaderCore.h"
#include "exchange/JwwSteps.h"

namespace jw {

// A plain new would throw inside a noexcept constructor and end the program; this one leaves core_
// null instead, which the operations below test for. The core keeps this reader's address for its
// notes, so the reader must stay where it is while the core lives.
TJwwReader::TJwwReader(TJGdata& data, TJwwReadNotes* notes) noexcept
    : g_(data), core_(new (std::nothrow) Core(data, notes, this)) {}

TJwwReader::~TJwwReader() { delete core_; }

ReadStatus TJwwReader::LoadFile(const std::u16string& fn) noexcept {
  if (core_ != nullptr) return core_->LoadFile(fn);
  // Marking the data failed makes later loads into it return OutOfMemory as well, even from a
  // reader that has its core.
  TJGdata::Steps::MarkFailed(g_);
  return ReadStatus::OutOfMemory;
}

SendAllStatus TJwwReader::LoadFileAndSendAll(const std::u16string& fn, const std::u16string& answer,
                                             const std::array<int32_t, 8>& overrides) noexcept {
  if (core_ != nullptr) return core_->LoadFileAndSendAll(fn, answer, overrides);
  TJGdata::Steps::MarkFailed(g_);
  return SendAllStatus::Failed;
}

ReadStatus TJwwReader::LoadBytes(std::string_view bytes) noexcept {
  if (core_ != nullptr) return core_->LoadBytes(bytes);
  TJGdata::Steps::MarkFailed(g_);
  return ReadStatus::OutOfMemory;
}

void TJwwReader::ParseLine(std::u16string_view line) noexcept {
  if (core_ != nullptr) return core_->ParseLine(line);
  // With no status to return, the mark on the data is the only sign that the line was lost.
  TJGdata::Steps::MarkFailed(g_);
}

// Without a core the queries answer as if nothing had been read, and leave the data unmarked.
int32_t TJwwReader::Split(std::u16string_view line) noexcept { return core_ != nullptr ? core_->Split(line) : 0; }
int32_t TJwwReader::FieldCount() const noexcept { return core_ != nullptr ? core_->FieldCount() : 0; }
std::u16string_view TJwwReader::Field(int32_t k) const noexcept {
  return core_ != nullptr ? core_->Field(k) : std::u16string_view{};
}
TJwwRecord TJwwReader::Classify() const noexcept { return core_ != nullptr ? core_->Classify() : TJwwRecord::Ignored; }
TextEncoding TJwwReader::Encoding() const noexcept { return core_ != nullptr ? core_->Encoding() : TextEncoding::Ansi; }
int64_t TJwwReader::LineCount() const noexcept { return core_ != nullptr ? core_->LineCount() : 0; }

}  // namespace jw
