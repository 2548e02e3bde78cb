// Helpers shared by the command writer's tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/TestSupport.h"

namespace writer_test {

// The answer file's lines as UTF-8, as the host would read them (each head and
// its text joined); no lines at all when nothing was appended.
inline std::vector<std::string> FileLines(jw::TJGdata& g) {
  if (g.t_MemN == 0) return {};
  const bool saved = g.MojiCode;
  g.MojiCode = true;
  const std::string bytes = g.AnswerBytes();
  g.MojiCode = saved;
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  return jwtest::CrLfLines(bytes);
}

using Lines = std::vector<std::string>;

// One row of a calls -> lines table.
struct Case {
  const char* name;
  std::function<void(jw::TJGdata&)> calls;
  Lines lines;
};

// The usual preparation: a fresh object ready to write.
inline void Fresh(jw::TJGdata& g) { g.S_Init(); }

// Runs each case on its own object, prepared by `setup`, and compares the lines.
inline void RunCases(const std::vector<Case>& cases, const std::function<void(jw::TJGdata&)>& setup) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jw::TJGdata g;
    setup(g);
    c.calls(g);
    EXPECT_EQ(FileLines(g), c.lines);
  }
}

}  // namespace writer_test
