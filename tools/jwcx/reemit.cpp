// jwcx reemit: load an exchange file and send every stored entity back as
// commands, optionally with overrides, into an answer file.
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "jw/JwwGaibu.h"
#include "jw/JwwReader.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Numbers.h"
#include "jw/Utf.h"

namespace jwcx {

namespace {

const char kHelp[] =
    "usage: jwcx reemit EXCHANGE ANSWER [OPTIONS]\n"
    "\n"
    "Loads the exchange file EXCHANGE, sends every stored entity back as drawing\n"
    "commands and writes them to ANSWER, in the encoding of EXCHANGE. Blocks are\n"
    "not sent. ANSWER may be EXCHANGE itself; it is replaced whole or not at all.\n"
    "\n"
    "Options (N is a decimal integer; each one given overrides the stored value\n"
    "of every entity):\n"
    "  --polylines  send the lines of each curve as one polyline, after all\n"
    "               other entities, instead of as single lines in place\n"
    "  --lgrp N     layer group; only 0..15 override\n"
    "  --lay N      layer; only 0..15 override\n"
    "  --col N      colour code; for points and marks the point colour; for\n"
    "               solids 10 means the RGB colour of --scol\n"
    "  --ltp N      line-type code (lines, circles, arcs, dimensions)\n"
    "  --wid N      line width\n"
    "  --tcol N     text colour; texts then go in the free style 0 with their\n"
    "               stored sizes\n"
    "  --mbs N      text base code\n"
    "  --scol N     RGB colour of solids, red + 256 green + 65536 blue; used with\n"
    "               --col 10 (default 0)\n"
    "  --help       this text\n"
    "\n"
    "A value of -1 keeps the stored value, as when the option is not given.\n"
    "The Escape key does not stop this command; Ctrl+C does, as SIGTERM and\n"
    "SIGHUP do: ANSWER is then left as it was, with no temporary file beside it.\n"
    "On a terminal, files of more than 100,000 entities show progress.\n"
    "\n"
    "Exit status: 0 written; 2 wrong usage, EXCHANGE missing or unreadable, or\n"
    "out of memory (nothing is written); 3 ANSWER could not be written.\n";

constexpr int32_t kProgressEntities = 100000;

struct Options {
  std::string exchange, answer;
  bool polylines = false;
  // lgrp, lay, col, ltp, wid, tcol, mbs, scol: the bulk operations' order.
  std::array<int32_t, 8> value{-1, -1, -1, -1, -1, -1, -1, 0};
  bool given[8] = {};
};

constexpr std::string_view kValueNames[8] = {"--lgrp", "--lay", "--col", "--ltp",
                                             "--wid",  "--tcol", "--mbs", "--scol"};

int UsageError(const std::string& message) { return Fail("reemit", "", message, kExitRefused, std::string("\n") + kHelp); }

// Empty when s is a whole 32-bit decimal integer, else what is wrong with it.
std::string ParseInt(std::string_view s, int32_t& out) {
  const jw::NumberResult<int32_t> r = jw::ReadInt(jw::Utf8ToUtf16(s), jw::kMinusSign);
  if (r.status == jw::NumberStatus::OutOfRange) return "is out of range (-2147483648..2147483647)";
  if (!r.Ok()) return "needs a decimal integer";
  out = r.value;
  return {};
}

// Returns -1 when parsing succeeded, else the exit status to return.
int ParseArgs(const Args& args, Options& opt) {
  std::string positional[2];
  int npos = 0;
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPositional || a.size() < 2 || a[0] != '-') {
      if (npos == 2) return UsageError("unexpected argument '" + a + "'");
      positional[npos++] = a;
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
    if (a == "--polylines") {
      opt.polylines = true;
      continue;
    }
    std::string_view name = a;
    std::string value;
    bool inlineValue = false;
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
      inlineValue = true;
    }
    std::size_t k = 0;
    while (k < 8 && kValueNames[k] != name) ++k;
    if (k == 8) return UsageError("unknown option '" + std::string(name) + "'");
    if (!inlineValue) {
      if (i + 1 >= args.size()) return UsageError(std::string(name) + " needs a value");
      value = args[++i];
    }
    if (opt.given[k]) return UsageError(std::string(name) + " given twice");
    if (const std::string wrong = ParseInt(value, opt.value[k]); !wrong.empty())
      return UsageError(std::string(name) + " " + wrong + ", not '" + value + "'");
    opt.given[k] = true;
  }
  if (npos < 2) return UsageError(npos == 0 ? "missing EXCHANGE and ANSWER" : "missing ANSWER");
  opt.exchange = positional[0];
  opt.answer = positional[1];
  return -1;
}

std::u16string ToPath(const std::string& utf8) { return jw::Utf8ToUtf16(utf8); }

// A target that is there and no regular file (a device, a pipe) is written
// as the lines come, not replaced at the end.
bool WrittenDirectly(const std::string& utf8) {
  std::error_code ec;
  const auto st = std::filesystem::status(std::filesystem::path(ToPath(utf8)), ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

std::string IntText(int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Seconds(std::chrono::steady_clock::duration d) {
  const double s = std::chrono::duration<double>(d).count();
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, s, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr) + " s";
}

void Say(const std::string& line) { std::fputs(("jwcx reemit: " + line).c_str(), stderr); }

// Counts the Escape polls of the bulk operations to show how far they are.
// It never reports the key: a console tool is stopped with Ctrl+C, and the
// key's global state would abort on a press meant for another window.
// Without a count of polls to come, it shows the entities sent so far.
class SendProgress {
 public:
  SendProgress(bool show, int64_t polls) : show_(show), polls_(polls) {}
  // Never throws: progress that cannot be shown is left out.
  bool Poll() noexcept try {
    if (!show_) return false;
    ++done_;
    if (polls_ <= 0) {
      // A poll comes before every hundredth entity.
      const int64_t sent = (done_ - 1) * 100;
      if (sent > 0 && sent % kProgressEntities == 0) Say("sending: " + IntText(sent) + " entities\r");
      return false;
    }
    const int percent = static_cast<int>(done_ * 100 / polls_);
    if (percent != shown_ && percent <= 100) {
      shown_ = percent;
      Say("sending " + IntText(percent) + "%\r");
    }
    return false;
  } catch (...) {
    return false;
  }

 private:
  bool show_;
  int64_t polls_;
  int64_t done_ = 0;
  int shown_ = -1;
};

// Progress goes with the Escape hook, and the hook with the send, whatever
// happens on the way.
class ProgressHook {
 public:
  explicit ProgressHook(SendProgress& progress) {
    jw::SetEscapeHook([&progress] { return progress.Poll(); });
  }
  ~ProgressHook() { jw::SetEscapeHook(nullptr); }
  ProgressHook(const ProgressHook&) = delete;
  ProgressHook& operator=(const ProgressHook&) = delete;
};

// Whether the file may hold more than kProgressEntities entities: an entity
// line takes at least 7 bytes ("pt 0 0" and its line break).
bool LooksLarge(const std::string& path) {
  jw::FileReader f;
  return f.Open(ToPath(path)) == jw::ReadStatus::Ok && f.SizeHint() > 7 * static_cast<uint64_t>(kProgressEntities);
}

using Clock = std::chrono::steady_clock;

// The sent answer to its file.
int Commit(jw::TJGdata& data, const Options& opt, bool show) {
  const auto t0 = Clock::now();
  if (show) Say("writing " + opt.answer + "\n");
  if (!data.CommitStreamedAnswer())
    return data.Failed() ? ObjectFailure(data) : Fail("reemit", opt.answer, kWriteFailure, kExitNotWritten);
  NoteOutput();
  // The answer is written: a progress line that cannot be made is left out.
  try {
    if (show) Say("wrote " + opt.answer + " (" + Seconds(Clock::now() - t0) + ")\n");
  } catch (...) {
  }
  return kExitDone;
}

// Each batch of entities is sent as soon as it is read: the store never
// holds the whole file. -1 when the file goes the ordinary way instead.
int ReemitWhileLoading(const Options& opt, bool large) {
  if (large) Say("loading and sending " + opt.exchange + "\n");
  const auto t0 = Clock::now();
  jw::TJGdata data;
  SendProgress progress(large, 0);
  jw::SendAllStatus status;
  {
    const ProgressHook hook(progress);
    status = jw::TJwwReader(data).LoadFileAndSendAll(ToPath(opt.exchange), ToPath(opt.answer), opt.value,
                                                     opt.polylines ? jw::CurvesAs::Polylines : jw::CurvesAs::Lines);
  }
  switch (status) {
    case jw::SendAllStatus::Sent:
      if (large) Say("sent (" + Seconds(Clock::now() - t0) + ")\n");
      return Commit(data, opt, large);
    case jw::SendAllStatus::Ordinary: return -1;
    case jw::SendAllStatus::Failed: return ObjectFailure(data);
    case jw::SendAllStatus::Missing: return Fail("reemit", opt.exchange, ReadFailure(jw::ReadStatus::Missing), kExitRefused);
    case jw::SendAllStatus::NotAFile:
      return Fail("reemit", opt.exchange, ReadFailure(jw::ReadStatus::NotAFile), kExitRefused);
    case jw::SendAllStatus::ReadError:
      return Fail("reemit", opt.exchange, ReadFailure(jw::ReadStatus::ReadError), kExitRefused);
  }
  return ObjectFailure(data);
}

// Loads the whole file, then sends it: a target written as it goes sees
// nothing of a file that fails to load.
int ReemitLoaded(const Options& opt, bool terminal) {
  // Loaded as the tool loads it, a block at a time: the file's bytes are
  // never all held beside the store and the answer.
  if (terminal && LooksLarge(opt.exchange)) Say("loading " + opt.exchange + "\n");
  auto t0 = Clock::now();
  jw::TJGdata data;
  if (const jw::ReadStatus read = jw::TJwwReader(data).LoadFile(ToPath(opt.exchange)); read != jw::ReadStatus::Ok)
    return Fail("reemit", opt.exchange, ReadFailure(read), kExitRefused);
  data.S_Init();
  // The answer goes to its file while it is made: never held whole beside the store.
  if (!data.StreamTempFile(ToPath(opt.answer))) return Fail("reemit", opt.answer, kWriteFailure, kExitNotWritten);
  // A device or a pipe takes the lines as they come: output has begun.
  if (WrittenDirectly(opt.answer)) NoteOutput();
  const bool show = terminal && data.EntN > kProgressEntities;
  if (show) Say("loaded " + IntText(data.EntN) + " entities (" + Seconds(Clock::now() - t0) + ")\n");

  // Polls: one per 100 entries, then with polylines one per curve number.
  int64_t polls = (static_cast<int64_t>(data.EntN) + 99) / 100;
  if (opt.polylines) {
    int32_t highest = 0;
    for (int32_t i = 0; i < data.EntLineN; ++i)
      if (data.EntLine[i].CrvNo > highest) highest = data.EntLine[i].CrvNo;
    polls += highest;
  }
  SendProgress progress(show, polls > 0 ? polls : 1);
  t0 = Clock::now();
  {
    const ProgressHook hook(progress);
    const std::array<int32_t, 8>& v = opt.value;
    if (opt.polylines)
      data.S_EntAllp(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    else
      data.S_EntAll(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  }
  if (data.Failed()) return ObjectFailure(data);
  if (show) Say("sent (" + Seconds(Clock::now() - t0) + ")\n");
  return Commit(data, opt, show);
}

}  // namespace

int ReemitCommand(const Args& args) {
  Options opt;
  if (const int rc = ParseArgs(args, opt); rc >= 0) return rc;
  const bool terminal = StderrIsTerminal();
  // A device or a pipe would see the lines of a file that then fails to load.
  if (!WrittenDirectly(opt.answer)) {
    if (const int rc = ReemitWhileLoading(opt, terminal && LooksLarge(opt.exchange)); rc >= 0) return rc;
  }
  return ReemitLoaded(opt, terminal);
}

}  // namespace jwcx
