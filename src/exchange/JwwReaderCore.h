// The reader's working state behind TJwwReader: the splitter, the loader
// and the records, which the reader's own files define.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "jw/JwwReader.h"
#include "jw/Platform.h"

namespace jw {

namespace detail {
class NumberTexts;
}

// Raw room for split units, field ends or numbers. It is not cleared
// first, as a string or vector would be: its users read back only what
// they wrote, and clearing a long line's room cost as much as splitting it.
template <class T>
class Room {
 public:
  Room() = default;
  // A large room is offered huge pages: faulting it in a page at a time
  // cost more than splitting a line that long. Past its size lie kSlack
  // more, so that a vector read of a field near its end stays within.
  static constexpr std::size_t kSlack = 16;
  explicit Room(std::size_t n) : at_(new T[n + kSlack]), size_(n) {
    if (n >= kHintBytes / sizeof(T)) HintLargeBuffer(at_.get(), n * sizeof(T));
  }
  T* data() noexcept { return at_.get(); }
  const T* data() const noexcept { return at_.get(); }
  std::size_t size() const noexcept { return size_; }
  void swap(Room& other) noexcept {
    at_.swap(other.at_);
    std::swap(size_, other.size_);
  }

 private:
  static constexpr std::size_t kHintBytes = std::size_t{4} << 20;
  std::unique_ptr<T[]> at_;
  std::size_t size_ = 0;
};
using UnitRoom = Room<char16_t>;

class TJwwReader::Core {
 public:
  // owner: the reader that notes name (null when notes is).
  Core(TJGdata& data, TJwwReadNotes* notes, const TJwwReader* owner) noexcept;

  ReadStatus LoadFile(const std::u16string& fn) noexcept;
  ReadStatus LoadBytes(std::string_view bytes) noexcept;
  void ParseLine(std::u16string_view line) noexcept;
  int32_t Split(std::u16string_view line) noexcept;
  int32_t FieldCount() const noexcept { return n_; }
  std::u16string_view Field(int32_t k) const noexcept;
  TJwwRecord Classify() const noexcept;
  TextEncoding Encoding() const noexcept { return encoding_; }
  int64_t LineCount() const noexcept { return lines_; }
  // JwwSendWhileLoading.cpp: a LoadFile that sends each batch it stores;
  // with curves as polylines, their lines are sent apart (JwwCurveSender.h).
  class CurveSender;
  SendAllStatus LoadFileAndSendAll(const std::u16string& fn, const std::u16string& answer,
                                   const std::array<int32_t, 8>& overrides, CurvesAs curves) noexcept;

 private:
  // Splits one line of s (up to its line break when kBreaks, else all of s)
  // and returns the units consumed, line break included. With more, s ends
  // inside a line that goes on in the next piece: all of s is consumed and
  // the line stays open (open_), to be taken up by the next call.
  template <class Ch, bool kBreaks>
  std::size_t SplitUnits(const Ch* s, std::size_t len, bool more = false);
  void Interpret();
  // Takes the encoding from the file's first bytes and returns the length of
  // its byte-order mark.
  std::size_t Start(std::string_view head);
  // LoadFile without marking the object failed.
  ReadStatus LoadFileInto(const std::u16string& fn) noexcept;
  // Splits the whole lines at the start of bytes (all of them when last),
  // calling onLine after each, and returns how many bytes they took. A run
  // of empty lines is not split: onBlanks(k) counts its k lines at once.
  template <class OnLine, class OnBlanks>
  std::size_t Consume(std::string_view bytes, bool last, OnLine&& onLine, OnBlanks&& onBlanks);
  // For bytes that hold no whole line: splits as much of the line as ends
  // between characters, keeping it open, and returns the bytes taken (0 when
  // no such place was found).
  std::size_t ConsumeOpen(std::string_view bytes);
  // Reads f to its end a block at a time, splitting as Consume.
  template <class OnLine, class OnBlanks>
  ReadStatus SplitFile(FileReader& f, OnLine&& onLine, OnBlanks&& onBlanks);
  // Splits f on a second thread and interprets here; false when the thread
  // or the room for its batches could not be had, with nothing read.
  bool LoadThreaded(FileReader& f, ReadStatus& status);
  // The fields are the splitter's own again, with none split: what a load
  // that failed, or ran on two threads, leaves for the accessors.
  void ForgetFields() noexcept;

  // Field k read as a real: as the splitting thread read it, when it did.
  NumberResult<double> Real(int32_t k) const;
  // Field k as a real and as an integer, and the number glued to a key (the
  // 3 of "lg3"): 0 when it does not read, which notes attached report.
  double RealField(int32_t k);
  int32_t IntField(int32_t k);
  int32_t IntGluedToKey(std::u16string_view text);
  void NoteNumber(NumberStatus status, int32_t field, std::u16string_view text);

  // The records, by group (JwwReaderRecords.cpp).
  void ReadHeader(TJwwRecord rec);
  void ReadLayer(TJwwRecord rec);
  void ReadWorkingAttribute(TJwwRecord rec);
  void ReadStyle();
  void ReadBracket(TJwwRecord rec);
  void ReadIndicatedPoint(TJwwRecord rec);
  void ReadEntity(TJwwRecord rec);
  void ReadLine();
  void ReadSolid(int32_t n);
  void ReadRoundSolid(TJwwRecord r);
  template <class T>
  T& Append(TJwwArray<T>& arr, int32_t& count, int32_t kind);
  void EndEntity(bool keepBrackets);
  void FillText(TJwwEntText& t, int32_t no);
  std::u16string JoinName() const;

  // Called whenever a threaded load has interpreted a batch.
  std::function<void()> afterBatch_;
  TJGdata& g_;
  TJwwReadNotes* notes_;
  const TJwwReader* owner_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  int64_t lines_ = 0;
  bool dimLine_ = false;  // a line has come since the dimension opened
  bool splitOnly_ = false;  // splits for another reader: leaves the data alone

  // The splitter writes the fields of a line one after another into buf_
  // from base_ on; field k ends at ends_[k] and starts where field k - 1
  // ends. buf_ is used up to its size as raw storage and only grows, so
  // splitting allocates nothing once it has seen the longest line.
  UnitRoom buf_;
  std::size_t base_ = 0;
  std::array<uint32_t, kMaxFields> ends_{};
  // A threaded load's splitter writes the ends straight into its batch
  // instead, from endsRoom_ + endsBase_ on, where a line's kMaxFields fit.
  uint32_t* endsRoom_ = nullptr;
  std::size_t endsBase_ = 0;
  int32_t n_ = 0;
  // A line split in pieces, between them: where its split stands.
  struct OpenLine {
    bool open = false;
    bool dropping = false;  // the field list is full: the rest goes
    bool active = true;     // separators active
    int32_t cur = 0;
    std::size_t w = 0, start = 0;
  } open_;
  // Units the rest of the file can still add to a line (0: unknown), so
  // that a line as long as the file takes no more room than it needs.
  std::size_t roomHint_ = 0;
  // The fields of the current line as the records read them: the split
  // text and ends above, or a line split on the other thread, which comes
  // with its fields already read as reals (numbers_, else null; field 0
  // only in a line record; a NaN where the field is to be read again).
  const char16_t* text_ = nullptr;
  const uint32_t* fieldEnds_ = nullptr;
  const double* numbers_ = nullptr;
  // While batches are sent as they load: whether each number's field is its
  // shortest text (Batch::shortest), and the texts kept for the send.
  const uint8_t* shortest_ = nullptr;
  detail::NumberTexts* texts_ = nullptr;
  // The current line's record, when the splitting side classified it.
  const TJwwRecord* record_ = nullptr;

  std::u16string chunk_;    // a decoded piece of a file that is not UTF-8
};

}  // namespace jw
