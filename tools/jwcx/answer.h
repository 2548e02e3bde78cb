// The one reader of the answer language: an external command's answer read
// as the host reads its commands. `jwcx check` prints what it finds, `jwcx
// svg` and `jwcx host` draw the answer through it and say "no change" when
// it is the host's own file, byte for byte.
//
// The answer is read a block at a time and no line is held beyond
// kMaxLineBytes, so a hostile file (an endless line, a million fields) costs
// bounded memory; only what it draws (when asked to) grows with it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace jwcx {

struct AnswerFinding {
  int64_t line;  // 1-based
  std::string reason;
};

// What the answer draws, by kind, in the summary's order.
enum class AnswerKind : uint8_t {
  Line, Polyline, Point, Mark, Circle, Arc, Text, Dimension, Solid, RoundSolid, RingSolid, Count
};

struct AnswerReport {
  jw::ReadStatus status = jw::ReadStatus::Ok;  // whether the file could be read
  jw::TextEncoding encoding = jw::TextEncoding::Ansi;
  int64_t lines = 0;
  bool unchanged = false;  // the host's own file, byte for byte: "no change"
  bool cancelled = false;  // "hq" alone: "no change" as well
  std::vector<AnswerFinding> findings;  // by line; at most kMaxFindings
  int64_t moreFindings = 0;             // found beyond those
  std::array<int64_t, static_cast<std::size_t>(AnswerKind::Count)> kinds{};
  // The layers drawn on, as group * 16 + layer; -1 for the host's current
  // layer when no exchange file told which it is.
  std::vector<int32_t> layers;

  bool NoChange() const { return unchanged || cancelled; }
  // One line: "no change", or the count per kind and the layers.
  std::string Summary() const;
};

struct AnswerOptions {
  // The host's file: the answer is compared with it, its encoding is the one
  // expected and its current layer is where the answer starts. May be null.
  const std::string* exchange = nullptr;
  // When given, receives the answer's entities as the exchange reader reads
  // them (for a picture).
  jw::TJGdata* draw = nullptr;
  // ReadAnswerBytes feeds the reader this many bytes at a time, as a file is
  // read (a test seam: the report must not depend on it).
  std::size_t blockBytes = std::size_t{1} << 16;
};

inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxFindings = 1000;

// Reads the answer file at path (a regular file; anything else is refused
// without waiting for it).
AnswerReport ReadAnswerFile(const std::u16string& path, const AnswerOptions& options);
// The same for bytes in memory.
AnswerReport ReadAnswerBytes(std::string_view bytes, const AnswerOptions& options);

}  // namespace jwcx
