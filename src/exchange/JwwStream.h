// The answer file while it is streamed: completed lines go to the atomic
// writer as the command buffer fills, and the buffer forgets them.
#pragma once
#include <string>

#include "jw/JwwGaibu.h"
#include "platform/AtomicFileWriter.h"

namespace jw {

struct TJGdata::AnswerStream {
  // Lines are handed off once the buffer holds this much, so that the
  // buffer stays small: warm in the cache, and few fresh pages to touch.
  static constexpr size_t kHandOffBytes = size_t{1} << 18;

  std::u16string path;
  AtomicFileWriter writer;
  bool replaceOnly = false;  // never written directly or in place
  bool ok = true;  // every hand-off was written
  bool any = false;  // some line was handed off
  // The store holds one batch of a load at a time, as it is sent: its
  // arrays keep their blocks from batch to batch rather than shrink to the
  // block rule's length and grow again.
  bool batchStore = false;
};

}  // namespace jw
