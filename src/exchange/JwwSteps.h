// The steps TJGdata's commands share: they see the object's private state,
// and nothing outside src/exchange sees them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "jw/JwwGaibu.h"

namespace jw {

struct TJGdata::Steps {
  // ---- core ----
  // The object fails (Failed), out of memory unless said otherwise. Never
  // allocates.
  static void MarkFailed(TJGdata& g, TJwwFailure why = TJwwFailure::OutOfMemory) noexcept;
  // EscapePressed for a bulk send: an exception from the Escape hook fails
  // the object (TJwwFailure::EscapeHook) and stops the send, as the key would.
  static bool EscapePolled(TJGdata& g) noexcept;
  // Trades the working state for another: a load and a send that take turns
  // each keep their own.
  static void SwapWorkState(TJGdata& g, TJwwWorkState& w) noexcept { std::swap(g.w_, w); }
  static void AddEntNo(TJGdata& g, int32_t yn, int32_t no);
  static void GetWorkAttr(const TJGdata& g, TJwwEntAttr& att);
  // Counts one more entry of an array and returns the new entry's index,
  // growing by the block rule (JwwAppend.h).
  template <class T>
  static int32_t Grow(TJGdata& g, TJwwArray<T>& arr, int32_t& count);
  // Stores one more entity of a kind (JwwAppend.h).
  template <class T>
  static T& AppendEntity(TJGdata& g, TJwwArray<T>& arr, int32_t& count, int32_t kind);
  // A text's base code, style, sizes and colour from the working text style.
  static void StyleText(const TJGdata& g, TJwwEntText& t);

  // ---- command buffer ----
  // Counts one more entry by the block rule and opens it with room for
  // `room` bytes, returning where they go; CloseEntry ends it there
  // (inline in JwwWriterText.h).
  static char* OpenEntry(TJGdata& g, size_t room);
  static char* OpenEntrySlow(TJGdata& g, size_t room);
  static void CloseEntry(TJGdata& g, char* end);
  // One entry of ASCII text.
  static void SendAscii(TJGdata& g, std::string_view s);
  // One entry: prefix (ASCII), then s, without its control characters when asked.
  static void SendText(TJGdata& g, std::string_view prefix, std::u16string_view s, bool withoutControls);
  // One entry: key (ASCII), then the values separated by blanks.
  static void SendNumbers(TJGdata& g, std::string_view key, std::initializer_list<double> values);
  // The values separated by blanks at p (writer::PutNumbers), sent as the
  // texts they were read from where a batch is sent as it loads.
  static char* PutNumbers(const TJGdata& g, char* p, std::initializer_list<double> values);
  // One entry: key, then v as a decimal or as an unsigned hexadecimal number.
  static void SendKeyInt(TJGdata& g, std::string_view key, int32_t v);
  static void SendKeyHex(TJGdata& g, std::string_view key, int32_t v);
  static void SendMarks(TJGdata& g, bool z1, bool z2, bool z3, bool z4, bool z5);
  // A text head: key, the four numbers, then a blank and the quote that joins the text.
  static void SendTextHead(TJGdata& g, std::u16string_view key, double x1, double y1, double x2, double y2);

  // ---- attribute codes ----
  static int32_t MapCol(const TJGdata& g, int32_t col);
  static int32_t MapLtp(const TJGdata& g, int32_t ltp);
  static int32_t ColToRGB(const TJGdata& g, int32_t code);

  // ---- the answer being streamed (JwwStream.cpp) ----
  // StreamTempFile; replaceOnly as AtomicFileWriter::Open takes it.
  static bool OpenAnswerStream(TJGdata& g, const std::u16string& fn, bool replaceOnly);
  // Drops the stream and all of the answer: nothing is written.
  static void CloseAnswerStream(TJGdata& g) noexcept;
  // The open stream sends a load one batch at a time (AnswerStream::batchStore).
  static void StoreInBatches(TJGdata& g) noexcept;
  // Hands the completed entries to the stream and forgets them.
  static void HandOffAnswer(TJGdata& g);
  static void RestartAnswerStream(TJGdata& g);
  static bool SaveStreamed(TJGdata& g, const std::u16string& fn, bool deleteOnFailure);
  // Hands every completed entry to take, in the answer's encoding, and
  // forgets them; take's result. The text starts over without its mark.
  static bool HandOffTo(TJGdata& g, bool (*take)(void* context, std::string_view bytes), void* context);
  // Bytes made apart into the open stream, after every entry so far.
  static bool AppendToAnswer(TJGdata& g, std::string_view bytes);
  // The bytes the buffer holds, handed off or not.
  static std::size_t BufferedBytes(const TJGdata& g) { return g.t_Mem.text_.Size(); }
};

}  // namespace jw
