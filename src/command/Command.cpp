// One run of an external command: opening, finishing and reporting, paper
// and real size, and what the answer's encoding can hold.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/JwwWriterText.h"
#include "jw/Command.h"
#include "jw/Utf.h"

namespace jw {

namespace {

constexpr std::u16string_view kExchangeName = u"JWC_TEMP.TXT";

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at i (an unpaired surrogate stands for itself), and i
// moved past it.
char32_t Next(std::u16string_view s, std::size_t& i) {
  const char16_t c = s[i++];
  if (IsHigh(c) && i < s.size() && IsLow(s[i])) return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

// Counts the characters that do not read back as they were written in the
// ANSI code page, written and read back through the platform's own codec,
// so that the answer is judged by exactly what writes it. Keeps its buffers
// from one text to the next.
class AnsiLosses {
 public:
  std::size_t Count(std::u16string_view text) {
    bool ascii = true;
    for (const char16_t c : text) ascii = ascii && c < 0x80;
    if (ascii) return 0;
    bytes_.clear();
    AppendAnsi(bytes_, text);
    back_.clear();
    AppendDecoded(back_, bytes_, TextEncoding::Ansi);
    // A character the code page lacks became one "?", whatever its size.
    std::size_t lost = 0, i = 0, j = 0;
    while (i < text.size()) {
      const char32_t c = Next(text, i);
      if (j >= back_.size() || Next(back_, j) != c) ++lost;
    }
    return lost;
  }

 private:
  std::string bytes_;
  std::u16string back_;
};

// UTF-8 holds every character; only a surrogate without its partner has no
// valid form.
std::size_t UnpairedSurrogates(std::u16string_view text) {
  std::size_t lost = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = Next(text, i);
    lost += c >= 0xD800 && c <= 0xDFFF;
  }
  return lost;
}

// The characters of the answer that its encoding cannot hold, from the
// answer in UTF-8 (without its mark): only the runs beyond ASCII can lose
// any. A replacement character there is either one that was written or an
// unpaired surrogate that UTF-8 could not hold, which only the entries
// themselves tell apart.
std::size_t LostInAnswer(const TJGdata& g, std::string_view utf8, bool answerInUtf8) {
  AnsiLosses ansi;
  std::size_t lost = 0;
  if (utf8.find("\xEF\xBF\xBD") != std::string_view::npos) {
    const int32_t n = g.t_Mem.Length() < g.t_MemN ? g.t_Mem.Length() : g.t_MemN;
    for (int32_t i = 0; i < n; ++i) {
      const std::u16string entry = g.t_Mem[i];
      lost += answerInUtf8 ? UnpairedSurrogates(entry) : ansi.Count(entry);
    }
    return lost;
  }
  if (answerInUtf8) return 0;
  std::u16string run;
  std::size_t i = 0;
  while (i < utf8.size()) {
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    const std::size_t start = i;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x80) ++i;
    run.clear();
    AppendUtf8ToUtf16(run, utf8.substr(start, i - start));
    lost += ansi.Count(run);
  }
  return lost;
}

void Append(std::string& out, std::string_view s) { out.append(s.data(), s.size()); }

void AppendNumber(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

std::u16string ProgramFolder() noexcept {
  try {
    const std::u16string path = ExecutablePath();
    const std::size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
  } catch (...) {
    return {};
  }
}

// ---- lifecycle ----

Command::Name::Name(std::string_view name) noexcept {
  const std::size_t n = name.size() < sizeof text - 1 ? name.size() : sizeof text - 1;
  std::memcpy(text, name.data(), n);
  constexpr std::string_view kOutOfMemory = ": out of memory\n";
  std::memcpy(outOfMemory, name.data(), n);
  std::memcpy(outOfMemory + n, kOutOfMemory.data(), kOutOfMemory.size());
}

Command::Command(std::string_view name) noexcept : name_(name), oom_(name_.outOfMemory) {}

Command::~Command() = default;

OpenStatus Command::Open() noexcept {
  try {
    const std::u16string folder = ProgramFolder();
    if (folder.empty()) return OpenStatus::NoFolder;
    return Open(folder + std::u16string(kExchangeName));
  } catch (...) {
    return OpenStatus::OutOfMemory;
  }
}

OpenStatus Command::Open(const std::u16string& path) noexcept {
  opened_ = false;
  drawn_ = 0;
  lost_ = 0;
  data_.DataInit();  // a second Open starts afresh
  try {
    path_ = path;
  } catch (...) {
    return OpenStatus::OutOfMemory;
  }
  switch (data_.LoadTempFile(path_)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: return OpenStatus::Missing;
    case ReadStatus::NotAFile: return OpenStatus::NotAFile;
    case ReadStatus::ReadError: return OpenStatus::ReadError;
    case ReadStatus::OutOfMemory: return OpenStatus::OutOfMemory;
  }
  data_.S_Init();
  // The answer's coordinates in the units of the selection's.
  if (data_.Zusun) data_.SendMem(u"bz");
  if (data_.Failed()) return OpenStatus::OutOfMemory;
  opened_ = true;
  return OpenStatus::Ok;
}

FinishStatus Command::Finish() noexcept {
  if (!opened_) return FinishStatus::NotOpened;
  if (data_.Failed()) return FinishStatus::Failed;
  if (drawn_ == 0) return FinishStatus::Unchanged;
  data_.S_LGrp(data_.CurLGrp);
  data_.S_Lay(data_.CurLay);
  if (data_.Failed()) return FinishStatus::Failed;
  // The buffer holds the answer in UTF-8, whatever it is saved in: read it
  // so, without a copy.
  std::string scratch;
  const bool answerInUtf8 = data_.MojiCode;
  data_.MojiCode = true;
  const std::string_view utf8 = data_.AnswerBytes(scratch);
  data_.MojiCode = answerInUtf8;
  lost_ = -1;  // unless it can be counted: the view is empty only when memory ran out
  if (utf8.size() >= 3) {
    try {
      const std::size_t lost = LostInAnswer(data_, utf8.substr(3), answerInUtf8);
      lost_ = lost > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lost);
    } catch (...) {
    }
  }
  return data_.SaveTempFile(path_) ? FinishStatus::Saved : FinishStatus::WriteFailed;
}

// ---- messages ----

std::string Command::Explain(OpenStatus status) const noexcept {
  try {
    if (status == OpenStatus::Ok) return {};
    std::string m = name_.text;
    const std::string path = Utf16ToUtf8(path_);
    switch (status) {
      case OpenStatus::Ok: break;
      case OpenStatus::NoFolder:
        Append(m, ": cannot find the program's own folder, where the host puts JWC_TEMP.TXT");
        break;
      case OpenStatus::Missing:
        Append(m, ": no exchange file " + path + " (the host writes it there before it starts the command)");
        break;
      case OpenStatus::NotAFile: Append(m, ": " + path + " is not a file"); break;
      case OpenStatus::ReadError: Append(m, ": cannot read " + path); break;
      case OpenStatus::OutOfMemory: Append(m, ": out of memory reading " + path); break;
    }
    return m;
  } catch (...) {
    return {};
  }
}

std::string Command::Explain(FinishStatus status) const noexcept {
  try {
    std::string m = name_.text;
    const std::string path = Utf16ToUtf8(path_);
    switch (status) {
      case FinishStatus::Unchanged: return {};
      case FinishStatus::Saved:
        if (lost_ == 0) return {};
        if (lost_ < 0) {
          Append(m, ": could not count the characters the answer's encoding lacks (out of memory)");
        } else {
          Append(m, ": ");
          AppendNumber(m, lost_);
          if (data_.MojiCode)
            Append(m, lost_ == 1 ? " unpaired surrogate could not be written in UTF-8 and became U+FFFD"
                                 : " unpaired surrogates could not be written in UTF-8 and became U+FFFD");
          else
            Append(m, lost_ == 1 ? " character could not be written in the ANSI code page and became \"?\""
                                 : " characters could not be written in the ANSI code page and became \"?\"");
        }
        break;
      case FinishStatus::WriteFailed:
        Append(m, ": cannot write the answer " + path + " (the host finds no answer)");
        break;
      case FinishStatus::Failed:
        Append(m, data_.Failure() == TJwwFailure::EscapeHook ? ": the answer was abandoned (the Escape hook failed)"
                                                             : ": the answer was abandoned (out of memory)");
        Append(m, "; " + path + " is left as the host wrote it");
        break;
      case FinishStatus::NotOpened: Append(m, ": nothing to answer: the exchange file was never opened"); break;
    }
    return m;
  } catch (...) {
    return {};
  }
}

namespace {

int Say(const std::string& message, bool ok) noexcept {
  if (!message.empty()) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  return ok ? 0 : 1;
}

}  // namespace

int Command::Report(OpenStatus status) const noexcept { return Say(Explain(status), status == OpenStatus::Ok); }

int Command::Report(FinishStatus status) const noexcept {
  return Say(Explain(status), status == FinishStatus::Saved || status == FinishStatus::Unchanged);
}

// ---- current attributes and text styles ----

void Command::UseCurrentLayer() noexcept {
  data_.S_LGrp(data_.CurLGrp);
  data_.S_Lay(data_.CurLay);
}

void Command::UseTextStyle(const TextStyle& style) noexcept {
  data_.S_Mjs(style.number, style.width, style.height, style.spacing, style.colour, 0);
}

void Command::UseCurrentTextStyle() noexcept { UseTextStyle(CurrentTextStyle()); }

TextStyle Command::CurrentTextStyle() const noexcept {
  // The style S_Mjs falls back to when asked for "the host's current one".
  const writer::TextStyle s = writer::Style(data_, -1, data_.CurMjsW, data_.CurMjsH, data_.CurMjsD, data_.CurMjsC);
  if (s.mjs >= 1 && s.mjs <= 10) {
    const TJwwMojisyu& m = data_.Mojisyu[static_cast<std::size_t>(s.mjs)];
    return {s.mjs, m.W, m.H, m.D, m.C};
  }
  return {s.mjs, s.mw, s.mh, s.md, s.col};
}

TextStyle StyleOf(const TJwwEntText& text) noexcept { return {text.cn, text.mw, text.mh, text.md, text.att.Col}; }

TextExtent NominalExtent(std::u16string_view text, const TextStyle& style) noexcept {
  const double w = std::fabs(style.width);
  double length = 0;
  int64_t chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = Next(text, i);
    if (c < u' ') continue;  // never sent
    const bool half = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
    length += half ? w / 2 : w;
    ++chars;
  }
  if (chars > 1) length += style.spacing * static_cast<double>(chars - 1);
  return {length > 0 ? length : 0.0, std::fabs(style.height)};
}

// ---- paper and real size ----

double Command::Scale(int32_t lgrp) const noexcept {
  if (lgrp < 0 || lgrp > 15) return 1.0;
  const double s = data_.LGrpScale[static_cast<std::size_t>(lgrp)];
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

jw::Point Command::PaperToReal(jw::Point p, int32_t lgrp) const noexcept {
  const double s = Scale(lgrp);
  return {p.x * s, p.y * s};
}

jw::Point Command::RealToPaper(jw::Point p, int32_t lgrp) const noexcept {
  const double s = Scale(lgrp);
  return {p.x / s, p.y / s};
}

double Command::ToReal(double length, int32_t lgrp) const noexcept {
  return data_.Zusun ? PaperToReal(length, lgrp) : length;
}

double Command::FromReal(double length, int32_t lgrp) const noexcept {
  return data_.Zusun ? RealToPaper(length, lgrp) : length;
}

jw::Point Command::ToReal(jw::Point p, int32_t lgrp) const noexcept { return data_.Zusun ? PaperToReal(p, lgrp) : p; }

jw::Point Command::FromReal(jw::Point p, int32_t lgrp) const noexcept {
  return data_.Zusun ? RealToPaper(p, lgrp) : p;
}

// ---- texts ----

bool Command::Encodable(std::u16string_view text) const noexcept {
  try {
    return (data_.MojiCode ? UnpairedSurrogates(text) : AnsiLosses().Count(text)) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace jw
