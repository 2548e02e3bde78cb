// The answer reader: an external command's answer read as the host reads its
// commands. It says what the host would not take, line by line, and what the
// answer draws, by kind and layer; it can also hand the answer's entities to
// a TJGdata, as the exchange reader reads them, to draw or compare them. A
// command can check its own answer with it, in process, before anything is
// saved; `jwcx check`, `jwcx svg` and `jwcx host` are built on it.
//
// The answer is read a block at a time and no line is held beyond
// kMaxAnswerLineBytes, so a hostile file (an endless line, a million fields)
// costs bounded memory; only what it draws (when asked to) grows with it.
// Nothing here throws but Summary, which builds a string.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace jw {

struct AnswerFinding {
  int64_t line;  // 1-based
  std::string reason;
};

// What the answer draws, by kind, in the summary's order.
enum class AnswerKind : uint8_t {
  Line, Polyline, Point, Mark, Circle, Arc, Text, Dimension, Solid, RoundSolid, RingSolid, Count
};

struct AnswerReport {
  ReadStatus status = ReadStatus::Ok;  // whether the file could be read
  TextEncoding encoding = TextEncoding::Ansi;
  int64_t lines = 0;
  bool unchanged = false;  // the host's own file, byte for byte: "no change"
  bool cancelled = false;  // "hq" alone: "no change" as well
  std::vector<AnswerFinding> findings;  // by line; at most kMaxAnswerFindings
  int64_t moreFindings = 0;             // found beyond those
  std::array<int64_t, static_cast<std::size_t>(AnswerKind::Count)> kinds{};
  // The layers drawn on, as group * 16 + layer; -1 for the host's current
  // layer when no exchange file told which it is.
  std::vector<int32_t> layers;

  [[nodiscard]] bool NoChange() const noexcept { return unchanged || cancelled; }
  // Read whole and nothing found.
  [[nodiscard]] bool Clean() const noexcept { return status == ReadStatus::Ok && findings.empty() && moreFindings == 0; }
  [[nodiscard]] int64_t Count(AnswerKind k) const noexcept { return kinds[static_cast<std::size_t>(k)]; }
  // One line: "no change", or the count per kind and the layers.
  [[nodiscard]] std::string Summary() const;
};

struct AnswerOptions {
  // The host's file: the answer is compared with it, its encoding is the one
  // expected and its current layer is where the answer starts. May be null.
  const std::string* exchange = nullptr;
  // When given, receives the answer's entities as the exchange reader reads
  // them (for a picture).
  TJGdata* draw = nullptr;
  // ReadAnswerBytes feeds the reader this many bytes at a time, as a file is
  // read; the report does not depend on it.
  std::size_t blockBytes = std::size_t{1} << 16;
};

// The longest line the host reads, wherever it starts; a longer one is a
// finding and is not read.
inline constexpr std::size_t kMaxAnswerLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxAnswerFindings = 1000;

// Reads the answer file at path (a regular file; anything else is refused
// without waiting for it). status says whether it could be read whole;
// OutOfMemory when the report itself did not fit.
[[nodiscard]] AnswerReport ReadAnswerFile(const std::u16string& path, const AnswerOptions& options = {}) noexcept;
// The same for bytes in memory.
[[nodiscard]] AnswerReport ReadAnswerBytes(std::string_view bytes, const AnswerOptions& options = {}) noexcept;
// The answer a TJGdata would write now (its AnswerBytes), read the same way,
// before anything is saved.
[[nodiscard]] AnswerReport ReadAnswerOf(const TJGdata& data, const AnswerOptions& options = {}) noexcept;

}  // namespace jw
