// Not API: the command buffer's storage, inline here only so that appending
// an entry stays a few instructions. May change in any release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jw::detail {

// Every answer line in one growing text laid out as the answer file holds it
// (UTF-8 after a byte-order mark, CR LF after each line, a text head and its
// text on one line), with the end of each entry kept beside it.
class MemText {
 public:
  static constexpr int32_t kBlock = 1000;

  MemText() = default;
  ~MemText();
  MemText(const MemText&) = delete;
  MemText& operator=(const MemText&) = delete;

  // Entries with room; it grows in blocks of 1000.
  int32_t Length() const noexcept { return length_; }
  // Entries in the text.
  int32_t Written() const { return written_; }
  // The next entry starts a new block of entry ends.
  bool AtBlockStart() const { return inBlock_ == 0; }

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

  // Entry i as it was appended; empty for one never written, for any index
  // outside, and when memory runs out.
  std::u16string Entry(int32_t i) const;
  // The answer file's bytes for the first `count` entries: a view into the
  // text when it holds them as they are written, else built into scratch.
  std::string_view Answer(int32_t count, bool utf8, std::string& scratch) const;

  // Turns the block being filled to 64-bit ends now, as a block does by
  // itself once its entries span more than 2 GiB.
  void WidenOpenBlock();

  // Bytes in the text.
  size_t Size() const { return size_; }
  // Hands the bytes of every entry written to take, in the answer's
  // encoding, and forgets those entries: the text starts over without its
  // mark. A text head written last keeps its line end here, so that the
  // next entry still joins its line. The bytes are forgotten even when take
  // fails; the result is take's.
  bool HandOff(bool utf8, bool (*take)(void* context, std::string_view bytes), void* context);
  // What the text holds since the last hand-off, in the answer's encoding.
  std::string_view Rest(bool utf8, std::string& scratch) const;

 private:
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
  static constexpr size_t kByteOrderMarkSize = 3;  // before the first entry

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

  // The text's bytes from `from` in the answer's encoding: a view when they
  // need no change, else built into scratch.
  std::string_view Encoded(size_t from, bool utf8, std::string& scratch) const;

  char* text_ = nullptr;
  size_t size_ = 0;      // bytes in use, the mark included
  size_t origin_ = 0;    // bytes before the first entry: the mark, or a handed-off head's line end
  bool originOpenHead_ = false;  // that line end belongs to a text head
  bool marked_ = false;  // the text starts with the mark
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

}  // namespace jw::detail
