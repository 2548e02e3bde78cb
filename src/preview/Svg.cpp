// The picture's front: rendering into a sink, or into a file that is
// replaced whole or not at all.
#include "preview/Svg.h"

#include <memory>
#include <new>

#include "platform/AtomicFileWriter.h"
#include "preview/SvgRenderer.h"

namespace jw::preview {

namespace {

class FileSink : public SvgSink {
 public:
  explicit FileSink(AtomicFileWriter& w) : w_(w) {}
  bool Put(std::string_view bytes) override { return w_.Write(bytes); }

 private:
  AtomicFileWriter& w_;
};

}  // namespace

SvgStatus RenderSvg(const TJGdata& drawing, const TJGdata* answer, const SvgOptions& options, SvgSink& sink,
                    SvgSummary* summary) {
  SvgSummary local;
  SvgSummary& s = summary ? *summary : local;
  s = SvgSummary{};
  try {
    // The renderer holds a 32 KiB buffer: on the heap, not the stack.
    auto r = std::make_unique<detail::Renderer>(drawing, answer, options, sink);
    return r->Run(s);
  } catch (const std::bad_alloc&) {
    return SvgStatus::OutOfMemory;
  } catch (...) {
    return SvgStatus::OutOfMemory;
  }
}

SvgFileStatus WriteSvgFile(const std::u16string& path, const TJGdata& drawing, const TJGdata* answer,
                           const SvgOptions& options, SvgSummary* summary) {
  AtomicFileWriter writer;
  if (!writer.Open(path)) return SvgFileStatus::CannotOpen;
  FileSink sink(writer);
  const SvgStatus st = RenderSvg(drawing, answer, options, sink, summary);
  if (st == SvgStatus::OutOfMemory) return SvgFileStatus::OutOfMemory;
  if (st != SvgStatus::Ok || !writer.Commit()) return SvgFileStatus::CannotWrite;
  return SvgFileStatus::Ok;
}

}  // namespace jw::preview
