// The reader of the host's exchange file: the field splitter, the record
// classification and every record's effect on TJGdata. jwcx lint drives the
// same reader with a TJwwReadNotes attached, so both always agree.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"
#include "jw/Numbers.h"

namespace jw {

// What a line is taken for. The first matching row of the classification
// decides; Ignored is what is left.
enum class TJwwRecord : uint8_t {
  FileName, AxisAngle, LGrpScales, SheetSize, StyleWidths, StyleHeights, StyleDValues, StyleColours,
  PaperSize, Area, ColourValues, LGrpName, LayName, LGrp, Lay, Col, Ltp, Wid, Font, Style, BaseCode,
  AttrBit1, AttrBit2, AttrBit4, AttrBit8, AttrBit16, PointColour, CurveStart, DimStart, End, IndPoint,
  IndPointStamp, Circle, Arc, Text, Point, Mark, Block, Solid2, Solid3, Solid4, SolidC, SolidE, SolidO,
  SolidG, Line, Ignored,
};

// Something a reader of a hand-written file wants to know about a line.
enum class TJwwNote : uint8_t {
  NoRecord,         // no record matches the first field: line ignored
  FieldCount,       // a known key whose field count fits none of its forms: line ignored
  KeyAsLine,        // four fields whose first is no number, taken as a line entity
  NotNumber,        // a number field that does not read as a number (read as 0)
  OutOfRange,       // a number beyond the range of its type (read as 0)
  PointNumber,      // an indicated-point number outside 1 to 99: record ignored
  DimWithoutLine,   // a dimension closed with no line since it was opened
};

class TJwwReader;

class TJwwReadNotes {
 public:
  virtual ~TJwwReadNotes() = default;
  // field: the field concerned (0 for a number glued to the key), or -1.
  // text: that field's text, or the part of it that was read.
  virtual void Note(const TJwwReader& reader, TJwwNote note, int32_t field, std::u16string_view text) = 0;
};

class TJwwReader {
 public:
  static constexpr int32_t kMaxFields = 400;

  explicit TJwwReader(TJGdata& data, TJwwReadNotes* notes = nullptr);

  // Loads the file fn. Missing, NotAFile or ReadError when it cannot be
  // opened, with nothing interpreted; ReadError or OutOfMemory when reading
  // or storing fails part way, with what came before kept (out of memory
  // leaves the object failed, TJGdata::Failed). A failed object loads
  // nothing: OutOfMemory. A large file is
  // split on a second thread while this one interprets (without notes, and
  // when the thread starts); the result is the same either way.
  ReadStatus LoadFile(const std::u16string& fn);
  // Files from this size on are loaded on two threads.
  static constexpr std::uint64_t kThreadedBytes = std::uint64_t{4} << 20;
  // Whether the last LoadFile split the file on a second thread (false when
  // the file was small, notes were attached, or no thread could be started).
  bool LoadedOnTwoThreads() const { return threaded_; }
  // Decides the encoding by the byte-order mark and interprets every line:
  // Ok, OutOfMemory as LoadFile, or ReadError when a notes object failed.
  ReadStatus LoadBytes(std::string_view bytes);
  // Interprets one line that is already decoded (line breaks are dropped
  // like any other control character). Out of memory fails the object.
  void ParseLine(std::u16string_view line);

  // Splits one decoded line into fields and returns the field count N
  // (0 when memory runs out).
  int32_t Split(std::u16string_view line);
  // The fields of the line split last: a field beyond the last is empty.
  int32_t FieldCount() const { return n_; }
  std::u16string_view Field(int32_t k) const;
  // The record the fields split last are taken for. Depends on the fields
  // alone, not on the reader's state.
  TJwwRecord Classify() const;
  // The field counts a key accepts, in words ("at least 2", "4 or at least
  // 8"), or empty when no record has that key (or memory runs out).
  static std::string FieldCountsFor(std::u16string_view field0);

  TextEncoding Encoding() const { return encoding_; }
  // Lines read so far; during a load, the number of the current line.
  int64_t LineCount() const { return lines_; }

 private:
  template <class Ch, bool kBreaks>
  std::size_t SplitUnits(const Ch* s, std::size_t len);
  void Interpret();
  // Takes the encoding from the file's first bytes and returns the length of
  // its byte-order mark.
  std::size_t Start(std::string_view head);
  // Splits the whole lines at the start of bytes (all of them when last),
  // calling onLine after each, and returns how many bytes they took.
  ReadStatus LoadFileInto(const std::u16string& fn);
  template <class OnLine>
  std::size_t Consume(std::string_view bytes, bool last, OnLine&& onLine);
  // Reads f to its end a block at a time, splitting as Consume.
  template <class OnLine>
  ReadStatus SplitFile(FileReader& f, OnLine&& onLine);
  // Splits f on a second thread and interprets here; false when the thread
  // could not be started, with nothing read.
  bool LoadThreaded(FileReader& f, ReadStatus& status);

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

  TJGdata& g_;
  TJwwReadNotes* notes_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  int64_t lines_ = 0;
  bool dimLine_ = false;  // a line has come since the dimension opened
  bool splitOnly_ = false;  // splits for another reader: leaves the data alone
  bool threaded_ = false;   // the last LoadFile ran on two threads

  // The splitter writes the fields of a line one after another into buf_
  // from base_ on; field k ends at ends_[k] and starts where field k - 1
  // ends. buf_ is used up to its size as raw storage and only grows, so
  // splitting allocates nothing once it has seen the longest line.
  std::u16string buf_;
  std::size_t base_ = 0;
  std::array<uint32_t, kMaxFields> ends_{};
  int32_t n_ = 0;
  // The fields of the current line as the records read them: the split
  // text and ends above, or a line split on the other thread, which comes
  // with each field already read as a real (numbers_, else null).
  const char16_t* text_ = nullptr;
  const uint32_t* fieldEnds_ = nullptr;
  const NumberResult<double>* numbers_ = nullptr;

  std::u16string scratch_;  // decoded non-ASCII runs
  std::u16string chunk_;    // a decoded piece of a file that is not UTF-8
};

}  // namespace jw
