// The command buffer's storage (jw/detail/MemText.h): the text, its blocks of entry ends, and the
// answer taken from it in either encoding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "jw/detail/MemText.h"
#include "jw/Platform.h"
#include "util/CodecSupport.h"

namespace jw {

namespace {

// Grows a block of plain bytes. realloc can move the pages of a large block
// instead of copying them. Running out of memory goes where operator new's
// does: the new handler, else std::bad_alloc.
void* GrowBytes(void* old, size_t bytes) {
  for (;;) {
    if (void* p = std::realloc(old, bytes)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

constexpr char kMarkedHq[] = "\xEF\xBB\xBFhq\r\n";

// Three bytes from 0xED 0xA0 on: an unpaired surrogate as the buffer keeps it.
bool IsSurrogateLead(const unsigned char* p) { return p[0] == 0xED && p[1] >= 0xA0; }

// Entry bytes as the UTF-8 answer has them: an unpaired surrogate is U+FFFD.
void AppendUtf8(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t from = 0;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (!IsSurrogateLead(p + i)) continue;
    out.append(bytes.substr(from, i - from));
    out.append("\xEF\xBF\xBD");
    from = i + 3;
    i += 2;
  }
  out.append(bytes.substr(from));
}

// The buffer's bytes of one run of characters beyond ASCII, as UTF-16.
void DecodeRun(std::u16string& out, const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned b = *p;
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      p += 1;
    } else if (b < 0xE0) {
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else if (b < 0xF0) {
      out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
      p += 3;
    } else {
      const uint32_t cp = ((b & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      p += 4;
    }
  }
}

// Entry bytes in the ANSI code page. ASCII is the same byte there; the runs
// beyond it go through the encoder as the UTF-16 they were given as.
void AppendAnsiFromUtf8(std::string& out, std::string_view bytes, std::u16string& run) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const auto* q = detail::AsciiEnd(p, end);
    out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
    if (q == end) break;
    p = q;
    while (q < end && *q >= 0x80) ++q;
    run.clear();
    DecodeRun(run, p, q);
    AppendAnsi(out, run);
    p = q;
  }
}

}  // namespace

namespace detail {

MemText::~MemText() { Release(); }

void MemText::Release() {
  std::free(text_);
  text_ = nullptr;
  size_ = capacity_ = start_ = origin_ = 0;
  originOpenHead_ = marked_ = false;
  blocks_.clear();
  blocks_.shrink_to_fit();
  length_ = written_ = inBlock_ = 0;
  openHead_ = joining_ = wide_ = loneSurrogates_ = false;
}

void MemText::SetLength(int32_t n) {
  if (n <= 0) {
    Release();
    return;
  }
  if (written_ > n) Truncate(n);
  const size_t blocks = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
  blocks_.resize(blocks);
  for (auto& b : blocks_)
    if (!b) b.reset(new Block);  // filled entry by entry, never read before
  length_ = n;
}

void MemText::EnsureIndex(int32_t i) {
  if (i >= length_) SetLength(static_cast<int32_t>((static_cast<int64_t>(i) / kBlock + 1) * kBlock));
}

// The text doubles while it is small. Past a megabyte it goes straight to
// 64 MiB, more than any C library serves from its heap: such a block is
// mapped on its own, and growing it moves its pages instead of copying them
// (a copy would hold the old and the new text at once). Untouched capacity
// takes no memory.
void MemText::Reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  constexpr size_t kFirst = size_t{4} << 10;
  constexpr size_t kSmall = size_t{1} << 20;
  constexpr size_t kMapped = size_t{64} << 20;
  size_t cap = capacity_ < kFirst ? kFirst : capacity_;
  while (cap < bytes) cap = cap > SIZE_MAX / 2 ? bytes : cap * 2;
  if (cap > kSmall && cap < kMapped) cap = bytes < kMapped ? kMapped : bytes;
  text_ = static_cast<char*>(GrowBytes(text_, cap));
  capacity_ = cap;
  if (cap >= kMapped) HintLargeBuffer(text_, cap);
}

void MemText::Start() {
  Reserve(kByteOrderMarkSize + 64);
  std::memcpy(text_, kMarkedHq, kByteOrderMarkSize);
  size_ = origin_ = kByteOrderMarkSize;
  originOpenHead_ = false;
  marked_ = true;
}

char* MemText::Open(int32_t i, size_t room) {
  if (written_ > i) Truncate(i);
  while (written_ < i) Close(Begin(0));  // entries never written are empty
  return Begin(room);
}

void MemText::CloseWide(Block& b, size_t end) {
  if (!b.wide) Widen(b, inBlock_);
  b.wide[static_cast<size_t>(inBlock_)] = end | (joining_ ? kWideJoined : 0);
}

void MemText::Widen(Block& b, int32_t k) {
  b.wide.reset(new uint64_t[kBlock]);
  for (int32_t j = 0; j < k; ++j)
    b.wide[static_cast<size_t>(j)] = (b.base + (b.end[j] & kOffset)) | ((b.end[j] & kJoined) != 0 ? kWideJoined : 0);
}

size_t MemText::End(int32_t i) const {
  const Block& b = *blocks_[Slot(i)];
  const int32_t k = i % kBlock;
  if (b.wide) return static_cast<size_t>(b.wide[static_cast<size_t>(k)] & ~kWideJoined);
  return static_cast<size_t>(b.base + (b.end[k] & kOffset));
}

bool MemText::Joined(int32_t i) const {
  const Block& b = *blocks_[Slot(i)];
  const int32_t k = i % kBlock;
  return b.wide ? (b.wide[static_cast<size_t>(k)] & kWideJoined) != 0 : (b.end[k] & kJoined) != 0;
}

size_t MemText::Start(int32_t i) const {
  if (i % kBlock == 0) return static_cast<size_t>(blocks_[Slot(i)]->base);
  return End(i - 1) + (Joined(i) ? 0 : 2);
}

std::string_view MemText::Bytes(int32_t i) const {
  if (i < 0 || i >= written_) return {};
  const size_t from = Start(i);
  return std::string_view(text_ + from, End(i) - from);
}

void MemText::Truncate(int32_t n) {
  if (n >= written_) return;
  if (n <= 0) {
    size_ = origin_;
    openHead_ = originOpenHead_;
    if (openHead_) {
      text_[size_ - 2] = '\r';
      text_[size_ - 1] = '\n';
    }
  } else {
    // The entry now last gets its line end back, should the next have joined it.
    const size_t e = End(n - 1);
    text_[e] = '\r';
    text_[e + 1] = '\n';
    size_ = e + 2;
    openHead_ = !Joined(n - 1) && e > Start(n - 1) && text_[e - 1] == '"';
  }
  written_ = n;
  inBlock_ = n % kBlock;
}

char* MemText::PutUtf16(char* p, std::u16string_view s, bool withoutControls) {
  using detail::LoneSurrogates;
  Utf8Met met;
  const char16_t* const end = s.data() + s.size();
  p = withoutControls ? PutUtf8<LoneSurrogates::Keep, true>(s.data(), end, p, met)
                      : PutUtf8<LoneSurrogates::Keep, false>(s.data(), end, p, met);
  wide_ = wide_ || met.beyondAscii;
  loneSurrogates_ = loneSurrogates_ || met.loneSurrogate;
  return p;
}

std::u16string MemText::Entry(int32_t i) const try {
  const std::string_view b = Bytes(i);
  std::u16string out;
  out.reserve(b.size());
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  DecodeRun(out, p, p + b.size());
  return out;
} catch (...) {
  return {};  // t_Mem[i] is a public read: no exception leaves it
}

std::string_view MemText::Answer(int32_t count, bool utf8, std::string& scratch) const {
  if (count <= 0) return std::string_view(kMarkedHq).substr(utf8 ? 0 : kByteOrderMarkSize);
  // The text is the answer as it stands unless an encoding has to change
  // bytes or a caller's count cuts the entries short or long.
  if (count == written_ && !loneSurrogates_ && (utf8 || !wide_))
    return std::string_view(text_, size_).substr(utf8 ? 0 : kByteOrderMarkSize);
  scratch.clear();
  scratch.reserve(size_ + 2 * static_cast<size_t>(count > written_ ? count - written_ : 0));
  if (utf8) scratch.append(kMarkedHq, kByteOrderMarkSize);
  std::u16string run;
  auto append = [&](std::string_view bytes) {
    if (utf8)
      AppendUtf8(scratch, bytes);
    else
      AppendAnsiFromUtf8(scratch, bytes, run);
  };
  for (int32_t j = 0; j < count; ++j) {
    const std::string_view line = Bytes(j);
    append(line);
    // A text head ends with a quote: its text, the next entry, completes the line.
    if (!line.empty() && line.back() == '"' && j + 1 < count) append(Bytes(++j));
    scratch.append("\r\n");
  }
  return scratch;
}

std::string_view MemText::Encoded(size_t from, bool utf8, std::string& scratch) const {
  const std::string_view bytes(text_ + from, size_ - from);
  if (utf8 ? !loneSurrogates_ : !wide_) return bytes;
  scratch.clear();
  scratch.reserve(bytes.size());
  if (utf8) {
    AppendUtf8(scratch, bytes);
  } else {
    std::u16string run;
    AppendAnsiFromUtf8(scratch, bytes, run);
  }
  return scratch;
}

std::string_view MemText::Rest(bool utf8, std::string& scratch) const {
  if (text_ == nullptr) return {};
  return Encoded(marked_ && !utf8 ? kByteOrderMarkSize : 0, utf8, scratch);
}

bool MemText::HandOff(bool utf8, bool (*take)(void*, std::string_view), void* context) {
  if (text_ == nullptr) return true;
  // An open head's line end stays: the next entry may take its place.
  const size_t keep = openHead_ ? 2 : 0;
  const size_t full = size_;
  size_ -= keep;
  std::string scratch;
  bool ok;
  try {
    ok = take(context, Rest(utf8, scratch));
  } catch (...) {
    ok = false;
  }
  size_ = full;
  std::memmove(text_, text_ + size_ - keep, keep);
  size_ = origin_ = start_ = keep;
  originOpenHead_ = openHead_;
  marked_ = false;
  written_ = inBlock_ = 0;
  return ok;
}

void MemText::WidenOpenBlock() {
  if (Slot(written_) >= blocks_.size()) return;
  Block& b = *blocks_[Slot(written_)];
  if (!b.wide) Widen(b, inBlock_);
}

}  // namespace detail

}  // namespace jw
