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

// What TJwwReader::LoadFileAndSendAll did. Only Sent leaves an answer to
// commit; every other outcome writes nothing.
enum class [[nodiscard]] SendAllStatus : uint8_t {
  Sent,       // loaded and sent: CommitStreamedAnswer writes the answer
  // Not this way, and nothing loaded that matters: load into a fresh object
  // and send the ordinary way. Either answer would be written directly or
  // in place rather than replaced at the end, which must not happen before
  // the whole file is read (a device, a pipe, a folder that takes no new
  // files), or the file changes, after its first entities were sent, a
  // setting their lines depend on (the host's colours, its first width
  // record, ...).
  Ordinary,
  Missing,    // the file could not be read, as ReadStatus says
  NotAFile,
  ReadError,
  Failed,     // the object failed (TJGdata::Failure says why)
};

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

  // Allocates its working state, and never throws: when memory runs out
  // here, every operation below reports it (OutOfMemory, no fields), and a
  // load or ParseLine leaves the data failed (TJGdata::Failed).
  explicit TJwwReader(TJGdata& data, TJwwReadNotes* notes = nullptr) noexcept;
  ~TJwwReader();
  TJwwReader(const TJwwReader&) = delete;
  TJwwReader& operator=(const TJwwReader&) = delete;

  // Loads the file fn. Missing, NotAFile or ReadError when it cannot be
  // opened, with nothing interpreted; ReadError or OutOfMemory when reading
  // or storing fails part way, with what came before kept (out of memory
  // leaves the object failed, TJGdata::Failed). A failed object loads
  // nothing: OutOfMemory. A large file is split on a second thread while
  // this one interprets (without notes, and when the thread starts); the
  // result is the same either way. After a load that fails, no fields are
  // split (FieldCount is 0).
  ReadStatus LoadFile(const std::u16string& fn) noexcept;
  // Loads fn as LoadFile does and sends what S_Init() and then
  // S_EntAll(overrides[0], ..., overrides[7]) would send after the whole
  // load, Escape polls included, into the answer file `answer` as
  // StreamTempFile(answer) does; CommitStreamedAnswer then writes it. But
  // the entities go a batch at a time while the file is read: each batch is
  // sent, then forgotten, so a large file never fills the store and takes
  // far less memory and time. For a fresh object whose entities are needed
  // no more than once. Afterwards the store is empty and everything else is
  // as after that load and send. See SendAllStatus for what else can happen.
  SendAllStatus LoadFileAndSendAll(const std::u16string& fn, const std::u16string& answer,
                                   const std::array<int32_t, 8>& overrides) noexcept;
  // Decides the encoding by the byte-order mark and interprets every line:
  // Ok, OutOfMemory as LoadFile, or ReadError when a notes object failed.
  ReadStatus LoadBytes(std::string_view bytes) noexcept;
  // Interprets one line that is already decoded (line breaks are dropped
  // like any other control character). Out of memory fails the object.
  void ParseLine(std::u16string_view line) noexcept;

  // Splits one decoded line into fields and returns the field count N
  // (0 when memory runs out).
  int32_t Split(std::u16string_view line) noexcept;
  // The fields of the line split last: a field beyond the last is empty.
  [[nodiscard]] int32_t FieldCount() const noexcept;
  [[nodiscard]] std::u16string_view Field(int32_t k) const noexcept;
  // The record the fields split last are taken for. Depends on the fields
  // alone, not on the reader's state.
  [[nodiscard]] TJwwRecord Classify() const noexcept;
  // The field counts a key accepts, in words ("at least 2", "4 or at least
  // 8"), or empty when no record has that key (or memory runs out).
  [[nodiscard]] static std::string FieldCountsFor(std::u16string_view field0) noexcept;

  [[nodiscard]] TextEncoding Encoding() const noexcept;
  // Lines read so far; during a load, the number of the current line.
  [[nodiscard]] int64_t LineCount() const noexcept;

 private:
  class Core;  // the splitter and the records (src/exchange)
  TJGdata& g_;
  Core* core_;  // null when it could not be allocated
};

}  // namespace jw
