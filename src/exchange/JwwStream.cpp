// Streaming the answer: the command buffer hands completed lines to the
// answer file and forgets them, so that a large answer is never held whole.
#include <string>

#include "jw/JwwGaibu.h"
#include "exchange/JwwSteps.h"
#include "exchange/JwwStream.h"
#include "jw/Platform.h"

namespace jw {

bool TJGdata::StreamTempFile(const std::u16string& fn) noexcept { return Steps::OpenAnswerStream(*this, fn, false); }

bool TJGdata::Steps::OpenAnswerStream(TJGdata& g, const std::u16string& fn, bool replaceOnly) try {
  auto stream = std::make_unique<AnswerStream>();
  stream->path = fn;
  stream->replaceOnly = replaceOnly;
  if (!stream->writer.Open(fn, replaceOnly)) return false;
  // What the buffer holds already goes first, at the next hand-off.
  g.stream_ = std::move(stream);
  return true;
} catch (...) {
  return false;  // no memory for the stream: nothing was opened
}

void TJGdata::Steps::StoreInBatches(TJGdata& g) noexcept {
  if (g.stream_) g.stream_->batchStore = true;
}

void TJGdata::Steps::CloseAnswerStream(TJGdata& g) noexcept {
  g.stream_.reset();
  g.t_MemN = 0;
  g.t_Mem.text_.SetLength(0);
}

void TJGdata::Steps::HandOffAnswer(TJGdata& g) {
  if (g.t_Mem.text_.Size() >= AnswerStream::kHandOffBytes) AppendToAnswer(g, {});
}

bool TJGdata::Steps::HandOffTo(TJGdata& g, bool (*take)(void*, std::string_view), void* context) {
  const bool ok = g.t_Mem.text_.HandOff(g.MojiCode, take, context);
  g.t_MemN = 0;
  return ok;
}

bool TJGdata::Steps::AppendToAnswer(TJGdata& g, std::string_view bytes) {
  AnswerStream& s = *g.stream_;
  s.any = true;
  const auto write = [](void* w, std::string_view b) { return static_cast<AtomicFileWriter*>(w)->Write(b); };
  const bool ok = HandOffTo(g, write, &s.writer) && (bytes.empty() || s.writer.Write(bytes));
  s.ok = s.ok && ok;
  return ok;
}

void TJGdata::Steps::RestartAnswerStream(TJGdata& g) {
  AnswerStream& s = *g.stream_;
  s.writer.Abandon();
  s.any = false;
  s.ok = s.writer.Open(s.path, s.replaceOnly);
}

bool TJGdata::CommitStreamedAnswer() noexcept try {
  if (!stream_) return false;
  if (Failed()) {
    stream_.reset();  // nothing of a partial answer may reach the file
    return false;
  }
  const std::u16string path = stream_->path;
  return Steps::SaveStreamed(*this, path, false);
} catch (...) {
  stream_.reset();
  Steps::MarkFailed(*this);
  return false;
}

bool TJGdata::Steps::SaveStreamed(TJGdata& g, const std::u16string& fn, bool deleteOnFailure) {
  std::unique_ptr<AnswerStream> s = std::move(g.stream_);
  // The count is the buffer's own unless a caller wrote it; then what was
  // handed off can no longer be matched to it.
  bool ok = s->ok && fn == s->path && g.t_MemN == g.t_Mem.text_.Written();
  if (ok) {
    std::string scratch;
    if (!s->any && g.t_MemN == 0) {
      ok = s->writer.Write(g.AnswerBytes(scratch));  // nothing at all: the answer that says so
    } else {
      ok = s->writer.Write(g.t_Mem.text_.Rest(g.MojiCode, scratch));
    }
  }
  // The buffer's lines are the file's now, whatever becomes of it.
  g.t_MemN = 0;
  g.t_Mem.text_.SetLength(0);
  if (ok && s->writer.Commit()) return true;
  s->writer.Abandon();
  // As for any failed answer: the host must never read its own file back.
  // The save has failed either way, and says so.
  if (deleteOnFailure && fn == s->path && FileExistsSafe(fn)) static_cast<void>(DeleteFileSafe(fn));
  return false;
}

}  // namespace jw
