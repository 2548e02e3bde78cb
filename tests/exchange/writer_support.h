// Helpers shared by the command writer's tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace writer_test {

// The answer file's lines as UTF-8, as the host would read them (each head and
// its text joined); no lines at all when nothing was appended.
inline std::vector<std::string> FileLines(jw::TJGdata& g) {
  std::vector<std::string> out;
  if (g.t_MemN == 0) return out;
  const bool saved = g.MojiCode;
  g.MojiCode = true;
  std::string bytes = g.AnswerBytes();
  g.MojiCode = saved;
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  bytes.erase(0, 3);
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line has no CR LF: " << bytes.substr(pos);
      break;
    }
    out.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

using Lines = std::vector<std::string>;

// One row of a calls -> lines table.
struct Case {
  const char* name;
  std::function<void(jw::TJGdata&)> calls;
  Lines lines;
};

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
