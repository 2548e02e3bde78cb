// Helpers shared by the authors' layer tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "jw/Command.h"
#include "jw/JwwAnswer.h"
#include "jw/JwwGaibu.h"
#include "support/TestSupport.h"

namespace command_test {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A command that has opened `bytes` as its host's file in dir (as
// JWC_TEMP.TXT), and an object that read the same bytes the way the layer
// promises to: loaded, S_Init, "bz" for paper size. The two must answer
// alike for the same calls.
struct Opened {
  Opened(const jwtest::ScratchDir& dir, std::string_view bytes) : path(dir / "JWC_TEMP.TXT") {
    jwtest::WriteBytes(path, bytes);
    EXPECT_EQ(cmd.Open(path.u16string()), jw::OpenStatus::Ok);
    EXPECT_EQ(reference.LoadTempBytes(bytes), jw::ReadStatus::Ok);
    reference.S_Init();
    if (reference.Zusun) reference.SendMem(u"bz");
  }
  std::filesystem::path path;
  jw::Command cmd{"probe"};
  jw::TJGdata reference;
};

// A small UTF-8 host file: layer group 2 (scale 50), layer 5, colour 3, line
// type 2, width 1, text style 3.
inline std::string HostFile(std::string_view extra = {}) {
  return std::string(kBom) +
         "hs 100 100 50 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
         "lg2\r\nly5\r\nlc3\r\nlt2\r\nlw1\r\ncn3\r\n" +
         std::string(extra);
}

// The answer a command would save, read as the host reads it (in process,
// before anything is saved): its findings, one per line, and how many
// entities it draws.
struct ReadBack {
  explicit ReadBack(const jw::TJGdata& data, const std::string* host = nullptr)
      : report(jw::ReadAnswerOf(data, {.exchange = host})) {
    for (const jw::AnswerFinding& f : report.findings) findings += std::to_string(f.line) + ": " + f.reason + "\n";
    for (const int64_t n : report.kinds) entities += n;
  }
  jw::AnswerReport report;
  std::string findings;
  int64_t entities = 0;
};

}  // namespace command_test
