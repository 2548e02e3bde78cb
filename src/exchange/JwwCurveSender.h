// Curves as polylines while a file loads and is sent: S_EntAllp sends every
// curve's lines after all other entities, so they cannot go into the answer
// as they load. They are sent as they load all the same, into a scratch
// file that joins the answer at the end, so that a file of polylines is
// sent at the speed of any other.
//
// A curve line's commands depend on the attributes sent before it, and
// before the first curve line come the last of the other entities, known
// only at the end: that line is sent into the answer then. From it on, each
// line sends its layer group, layer, colour, line type and width whenever
// they differ from those of the line before, so the commands of the rest
// are the same whatever came before the first. The lines that change an
// attribute are kept, to bring the answer's working state to where the
// curves leave it, or, after an abort among them, the sent ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "exchange/JwwNumberTexts.h"
#include "exchange/JwwReaderCore.h"
#include "exchange/JwwReemitAccess.h"
#include "jw/JwwGaibu.h"
#include "platform/ScratchFile.h"

namespace jw {

// Lines kept in file order: in memory, and past a few in a scratch file
// when one can be had.
class KeptLines {
 public:
  // False when the scratch file failed.
  [[nodiscard]] bool Add(const TJwwEntLine& e);
  // fn(line) for each line in order; false when they could not be read back.
  template <class Fn>
  [[nodiscard]] bool ForEach(Fn&& fn) {
    if (inFile_) {
      if (!file_.Rewind()) return false;
      std::vector<TJwwEntLine> chunk(kChunk);
      for (;;) {
        std::size_t got = 0;
        if (!file_.Read(chunk.data(), kChunk * sizeof(TJwwEntLine), got)) return false;
        if (got == 0) break;
        // Whole records only: the file holds nothing else.
        if (got % sizeof(TJwwEntLine) != 0) return false;
        for (std::size_t k = 0; k < got / sizeof(TJwwEntLine); ++k) fn(chunk[k]);
      }
    }
    for (const TJwwEntLine& e : buf_) fn(e);
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 1024;
  std::vector<TJwwEntLine> buf_;
  ScratchFile file_;
  bool spill_ = true, opened_ = false, inFile_ = false;
};

class TJwwReader::Core::CurveSender {
 public:
  // The answer's object, whose settings (widths, encoding) the curves'
  // commands follow, and the overrides of the send.
  // texts: those of the numbers of the batch being sent, for the lines' own.
  CurveSender(const TJGdata& g, const TJwwOverrides& o, detail::NumberTexts& texts) : g_(g), o_(o), texts_(texts) {}
  // The next curve line in file order, and where its numbers' texts are.
  // False when the curves cannot be sent this way (a scratch file failed,
  // memory ran out, a line came out of order): the send must then go the
  // ordinary way.
  [[nodiscard]] bool Add(const TJwwEntLine& e, const detail::NumberTexts::Place& texts);
  // After the last line; false as Add.
  [[nodiscard]] bool Finish();
  // The highest curve number of a line, 0 when there was none.
  int32_t Highest() const { return highest_; }
  // Into g's answer stream, after all else: the first line that draws, then
  // the others' commands; g's working state is left where they leave it.
  // False when the commands could not be read back or written.
  [[nodiscard]] bool AppendTo(TJGdata& g);
  // After an abort at the poll before curve number c: g's working state as
  // the lines of the curves before c leave it, which S_EntAllp sent before
  // that poll (and the abort discards).
  [[nodiscard]] bool AbortAt(TJGdata& g, int32_t c);

 private:
  void Send(const TJwwEntLine& e, bool continues);
  // Hands the commands made to the scratch file, when there is one.
  bool Spill();
  // Brings g's working state on through the kept lines (from the first, or
  // after it) whose curves come before c, their commands discarded.
  bool Replay(TJGdata& g, bool fromFirst, int32_t c);
  // Where commands made are handed off to.
  static bool Drop(void*, std::string_view) { return true; }
  static bool ToScratch(void* file, std::string_view bytes);
  static bool ToAnswer(void* g, std::string_view bytes);

  const TJGdata& g_;
  TJwwOverrides o_;
  detail::NumberTexts& texts_;
  detail::NumberTexts::Place prevTexts_{};
  std::unique_ptr<TJGdata> out_;  // makes the commands, as g would
  ScratchFile file_;               // the commands made, when it can be had
  bool fileOpened_ = false, inFile_ = false;
  KeptLines kept_;                 // the first line that draws, and each that changes an attribute
  TJwwEntLine prev_{}, first_{};
  TJwwEntAttr lastKept_{};
  bool have_ = false, firstSent_ = false, firstContinues_ = false, ok_ = true;
  int32_t crv_ = 0, highest_ = 0;
};

}  // namespace jw
