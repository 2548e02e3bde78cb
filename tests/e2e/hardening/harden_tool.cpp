// Helper of the hardening tests (POSIX only):
//
//   harden_tool gen KIND SCALE FILE   writes one hostile input (KIND below),
//                                     SCALE (a real, 1 = full size) times as big;
//                                     "drawing" is a realistic 30 MB drawing
//   harden_tool rss CMD [ARG ...]     runs CMD, then prints "peak_rss_kb N" on
//                                     standard error; exits with CMD's status
//                                     (128 + signal when it was killed)
//   harden_tool lines FILE            checks that every line of an answer
//                                     file ends with CR LF and holds no other
//                                     control byte; prints the line count
//   harden_tool save FILE [OUT]       loads the exchange file FILE, sends the
//                                     store back (polylines regrouped) and
//                                     writes the answer with SaveTempFile to
//                                     OUT, or over FILE
//   harden_tool pause-save FILE       the same over FILE, but once the new
//                                     text is complete in its temporary file
//                                     it prints "paused" and waits, before
//                                     the rename, to be killed (60 s at most)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "jw/JwwGaibu.h"
#include "gen_exchange.h"
#include "jw/Platform.h"
#include "platform/AtomicFileWriter.h"
#include "jw/Utf.h"

namespace {

std::string Num(int64_t v) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

int Fail(const std::string& msg) {
  std::fputs(("harden_tool: " + msg + "\n").c_str(), stderr);
  return 2;
}

void Utf16(std::string& out, std::u16string_view s, bool bigEndian) {
  for (char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
}

// Builds the input of one kind; n is the scaled size.
bool Generate(std::string_view kind, double scale, std::string& out) {
  const auto scaled = [scale](int64_t full) { return static_cast<int64_t>(static_cast<double>(full) * scale) + 1; };
  if (kind == "drawing") {
    // What a host sends for a large drawing: 750,000 entities, about 30 MB.
    out = gen::ExchangeFile(static_cast<long>(scaled(750'000)), false);
  } else if (kind == "one-line") {
    // 100 MB in one text record: ASCII and kana, in UTF-8.
    const int64_t n = scaled(100'000'000);
    out = "\xEF\xBB\xBF" "ch 0 0 1 0 \"";
    const std::string_view piece = "text \xE3\x81\x82\xE3\x81\x84 ";  // "text あい "
    while (static_cast<int64_t>(out.size()) < n) out += piece;
    out += "\r\n";
  } else if (kind == "many-fields") {
    // 100,000 fields in a colour-value, a layer-name and a solid record.
    const int64_t n = scaled(100'000);
    for (std::string_view key : {"hrgb", "lgn", "sl"}) {
      out += key;
      for (int64_t i = 1; i <= n; ++i) {
        out += ' ';
        out += Num(i);
      }
      out += "\r\n";
    }
  } else if (kind == "polylines") {
    // Curve numbers up to a million: each "pl" opens a curve of one line.
    const int64_t n = scaled(1'000'000);
    for (int64_t i = 0; i < n; ++i) {
      out += "pl\r\n";
      out += Num(i);
      out += " 0 ";
      out += Num(i + 1);
      out += " 1\r\n";
    }
  } else if (kind == "msg") {
    // Dimensions opened again and again without a line, one closed at the end.
    const int64_t n = scaled(1'000'000);
    for (int64_t i = 0; i < n; ++i) out += "msg\r\n";
    out += "cs 5 1 1 0 \"10\r\n";
  } else if (kind == "bytes") {
    // Every byte value as a line of its own (CR and LF are line ends).
    for (int b = 0; b < 256; ++b) {
      out += static_cast<char>(b);
      out += "\n";
    }
    // And behind a text key, where the bytes are kept.
    for (int b = 0; b < 256; ++b) {
      out += "ch 0 0 1 0 \"<";
      out += static_cast<char>(b);
      out += ">\n";
    }
  } else if (kind == "utf16le" || kind == "utf16be") {
    const bool be = kind == "utf16be";
    out = be ? "\xFE\xFF" : "\xFF\xFE";
    Utf16(out, u"ch 0 0 1 0 \"a", be);
    Utf16(out, std::u16string(1, char16_t(0xD800)), be);  // high surrogate, no low
    Utf16(out, u"b\r\nch 0 0 1 0 \"", be);
    Utf16(out, std::u16string(1, char16_t(0xDC00)), be);  // low surrogate alone
    Utf16(out, u"c\r\nci 0 0 5\r\n", be);
    Utf16(out, std::u16string(1, char16_t(0xDBFF)), be);  // high surrogate at the end
    out += 'x';  // odd final byte
  } else if (kind == "settings") {
    // A settings file of a million registered sizes.
    const int64_t n = scaled(1'000'000);
    out = "\xEF\xBB\xBF" "50\r\n50\r\n100\r\n50\r\n4\r\n0\r\n";
    out += Num(n);
    out += "\r\n";
    for (int64_t i = 0; i < n; ++i) {
      out += Num(i);
      out += ",50|\xE5\xAE\x9F|\xE4\xB8\xAD\xE4\xB8\xAD\r\n";  // ,50|実|中中
    }
  } else if (kind == "controls") {
    // Every control character inside a text, a block name and a font.
    out = "\xEF\xBB\xBF";
    for (int c = 0; c < 0x20; ++c) {
      if (c == '\r' || c == '\n') continue;
      const char ch = static_cast<char>(c);
      // The control character goes between each two pieces.
      for (std::string_view part : {"cn$<f", ">\r\nch 0 0 1 0 \"a", "b\r\nBL 1 2 \"n", "m\r\n"}) {
        if (part[0] != 'c') out += ch;
        out += part;
      }
    }
  } else {
    return false;
  }
  return true;
}

int Gen(std::string_view kind, std::string_view scaleText, const char* file) {
  double scale = 0;
  const auto r = std::from_chars(scaleText.data(), scaleText.data() + scaleText.size(), scale);
  if (r.ec != std::errc() || scale <= 0) return Fail("bad scale");
  std::string out;
  if (!Generate(kind, scale, out)) return Fail("unknown kind " + std::string(kind));
  std::ofstream f(file, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return f.good() ? 0 : Fail("cannot write " + std::string(file));
}

int Rss(char** argv) {
  const pid_t pid = fork();
  if (pid < 0) return Fail("fork failed");
  if (pid == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) < 0) return Fail("wait failed");
  std::fputs(("peak_rss_kb " + Num(use.ru_maxrss) + "\n").c_str(), stderr);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int Lines(const char* file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return Fail("cannot read " + std::string(file));
  const std::string a((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (a.empty() || !a.ends_with("\r\n")) return Fail("the answer does not end with CR LF");
  int64_t lines = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto c = static_cast<unsigned char>(a[i]);
    if (c == '\r' && i + 1 < a.size() && a[i + 1] == '\n') {
      ++lines;
      ++i;
    } else if (c < 0x20) {
      return Fail("control byte " + Num(c) + " at offset " + Num(static_cast<int64_t>(i)));
    }
  }
  std::fputs((Num(lines) + "\n").c_str(), stdout);
  return 0;
}

int Save(const char* file, const char* out) {
  jw::TJGdata g;
  const std::u16string in = jw::Utf8ToUtf16(file);
  if (!g.OpenTempFile(in)) return Fail("cannot read " + std::string(file));
  g.S_Init();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  if (!g.SaveTempFile(out != nullptr ? jw::Utf8ToUtf16(out) : in)) return Fail("cannot save");
  return 0;
}

int PauseSave(const char* file) {
  jw::SetReplaceHook([](const std::u16string&) {
    std::fputs("paused\n", stdout);
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i) usleep(100000);
    std::_Exit(3);
  });
  return Save(file, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view cmd = argc > 1 ? argv[1] : "";
  if (cmd == "gen" && argc == 5) return Gen(argv[2], argv[3], argv[4]);
  if (cmd == "rss" && argc > 2) return Rss(argv + 2);
  if (cmd == "lines" && argc == 3) return Lines(argv[2]);
  if (cmd == "save" && (argc == 3 || argc == 4)) return Save(argv[2], argc == 4 ? argv[3] : nullptr);
  if (cmd == "pause-save" && argc == 3) return PauseSave(argv[2]);
  return Fail("usage: harden_tool gen KIND SCALE FILE | rss CMD [ARG ...] | lines FILE | save FILE [OUT] | "
              "pause-save FILE");
}
