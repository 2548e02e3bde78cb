// The host-file writer: the exchange file (JWC_TEMP.TXT) that a host would
// write for a TJGdata state, so that an external command can be tried on
// any drawing without the host. Loading the file gives the same state back:
// every field, every entity in EntNo's order, the text styles, the current
// values and, when asked, the working state the last records leave.
//
// A state the file cannot express is refused, with the field (named as
// `jwcx dump` names it: "EntText[2].st", "working.w_FlgLGrp") and the
// reason: a value outside its range, a character the reader drops or the
// encoding cannot hold, a name that would read as another record, entities
// that EntNo does not name in order, and so on. Before anything is handed
// back, the bytes are read again with the toolkit's own reader and compared
// field by field, so no file that reads as another state is ever written.
// Nothing here throws.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace jw {

enum class HostFileStatus : uint8_t {
  Written,      // the file (or its bytes) is complete
  Refused,      // the state cannot be written: field and reason say why
  NotWritten,   // WriteHostFile: the file could not be written
  OutOfMemory,  // nothing was written
};

struct HostFileOptions {
  // Utf8 (with a byte-order mark), Ansi (the ANSI code page), Utf16LE or
  // Utf16BE (with a mark). Only a UTF-8 file reads as MojiCode true, so the
  // encoding must agree with the state's MojiCode. Unset: UTF-8 when
  // MojiCode is true, else the ANSI code page, or UTF-16 LE when a text
  // holds a character that the code page cannot.
  std::optional<TextEncoding> encoding;
  // The working state the file must leave, as WorkState() gives it after a
  // load: the flags of the first records, the last attributes, the open
  // curve or dimension, the marks for an entity to come. Null: whatever the
  // records leave, and it is not compared.
  const TJwwWorkState* working = nullptr;
};

struct HostFileResult {
  HostFileStatus status = HostFileStatus::OutOfMemory;
  TextEncoding encoding = TextEncoding::Ansi;  // what the file is (to be) written in
  std::string bytes;                           // HostFileBytes: the whole file
  std::string field;                           // Refused: the field that cannot be written
  std::string reason;                          // Refused: why, in words
  [[nodiscard]] bool Ok() const noexcept { return status == HostFileStatus::Written; }
};

// The file's bytes for the state.
[[nodiscard]] HostFileResult HostFileBytes(const TJGdata& state, const HostFileOptions& options = {}) noexcept;
// The same, written at path (replaced whole or not at all); bytes stay empty.
[[nodiscard]] HostFileResult WriteHostFile(const std::u16string& path, const TJGdata& state,
                                           const HostFileOptions& options = {}) noexcept;

}  // namespace jw
