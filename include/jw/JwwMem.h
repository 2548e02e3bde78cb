// The command buffer: every answer line in one growing text laid out as the
// answer file holds it (UTF-8 after a byte-order mark, CR LF after each line,
// a text head and its text on one line), with the end of each entry kept
// beside it. Readers see it as "entry i"; the exchange object appends to it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jw {

class TJGdata;

class TJwwMemBuffer {
 public:
  static constexpr int32_t kBlock = 1000;

  TJwwMemBuffer() = default;
  ~TJwwMemBuffer();
  TJwwMemBuffer(const TJwwMemBuffer&) = delete;
  TJwwMemBuffer& operator=(const TJwwMemBuffer&) = delete;

  // Entries the buffer has room for; it grows in blocks of 1000 with the count.
  int32_t Length() const { return length_; }
  bool Valid(int32_t i) const { return i >= 0 && i < length_; }
  // Entry i as it was appended; empty for one never written, for any index
  // outside the buffer, and when memory runs out.
  std::u16string operator[](int32_t i) const;

 private:
  friend class TJGdata;
  friend struct TJwwMemBufferAccess;  // tests

  // The entries of one block: where the first starts in the text, and each
  // one's end relative to that, the top bit set when the entry goes on the
  // line of the entry before it. A block whose entries span more than 2 GiB
  // keeps absolute 64-bit ends instead.
  struct Block {
    uint64_t base;
    uint32_t end[kBlock];
    std::unique_ptr<uint64_t[]> wide;
  };
  static constexpr uint32_t kJoined = 0x80000000u;
  static constexpr uint32_t kOffset = 0x7FFFFFFFu;
  static constexpr uint64_t kWideJoined = uint64_t{1} << 63;
  static constexpr size_t kMark = 3;  // the UTF-8 byte-order mark before the first entry

  // Sets the room; entries at or past n go.
  void SetLength(int32_t n);
  // Makes index i valid, growing to whole blocks when it is not.
  void EnsureIndex(int32_t i);
  // Starts entry i (valid) with room for `room` bytes and returns where they
  // go. Entries from i on are dropped first; entries missing before i are
  // written empty.
  char* Open(int32_t i, size_t room);
  // Starts the entry after the last one written (valid), as Open.
  char* Begin(size_t room) {
    if (text_ == nullptr) Start();
    joining_ = openHead_;
    start_ = joining_ ? size_ - 2 : size_;  // a joined entry takes the place of the line end
    if (start_ + room + 2 > capacity_) Reserve(start_ + room + 2);
    if (inBlock_ == 0) blocks_[Slot(written_)]->base = start_;
    return text_ + start_;
  }
  // Ends the entry opened last, whose bytes end at `end`.
  void Close(char* end) {
    const size_t e = static_cast<size_t>(end - text_);
    Block& b = *blocks_[Slot(written_)];
    const uint64_t rel = e - b.base;
    if (rel <= kOffset && !b.wide)
      b.end[inBlock_] = static_cast<uint32_t>(rel) | (joining_ ? kJoined : 0);
    else
      CloseWide(b, e);
    end[0] = '\r';
    end[1] = '\n';
    openHead_ = !joining_ && e > start_ && end[-1] == '"';
    size_ = e + 2;
    ++written_;
    if (++inBlock_ == kBlock) inBlock_ = 0;
  }
  // Writes s at p as UTF-8, an unpaired surrogate as the three bytes its
  // code point would take, so that every entry reads back as it was given;
  // control characters left out when asked. Needs 3 bytes per code unit.
  char* PutUtf16(char* p, std::u16string_view s, bool withoutControls);

  // The answer file's bytes for the first `count` entries: a view into the
  // text when it holds them as they are written, else built into scratch.
  std::string_view Answer(int32_t count, bool utf8, std::string& scratch) const;

  // The first allocation, with the byte-order mark in place.
  void Start();
  void CloseWide(Block& b, size_t end);
  // Turns the block to 64-bit ends, its first k entries written.
  static void Widen(Block& b, int32_t k);
  size_t Start(int32_t i) const;
  size_t End(int32_t i) const;
  bool Joined(int32_t i) const;
  // Entry i's bytes; empty for one never written.
  std::string_view Bytes(int32_t i) const;
  static size_t Slot(int32_t i) { return static_cast<size_t>(i) / kBlock; }
  void Reserve(size_t bytes);
  void Truncate(int32_t n);
  void Release();

  char* text_ = nullptr;
  size_t size_ = 0;      // bytes in use, the mark included
  size_t capacity_ = 0;  // bytes allocated
  size_t start_ = 0;     // where the entry being written starts
  std::vector<std::unique_ptr<Block>> blocks_;
  int32_t length_ = 0;   // entries with room
  int32_t written_ = 0;  // entries in the text
  int32_t inBlock_ = 0;  // written_ % kBlock
  bool openHead_ = false;  // the last entry starts a line and ends with a quote
  bool joining_ = false;   // the entry being written goes on the line before
  bool wide_ = false;      // some entry holds a character beyond ASCII
  bool loneSurrogates_ = false;  // some entry holds an unpaired surrogate
};

}  // namespace jw
