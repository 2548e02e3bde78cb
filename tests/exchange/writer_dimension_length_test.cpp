// The measured length a dimension is labelled with, through S_Dim and A_Dim,
// against exact labels (tests/fixtures/geometry/distance.txt, made by
// make_distance.py with rational arithmetic).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/Utf.h"
#include "writer_support.h"

namespace {

struct Row {
  std::string text;
  double x1, y1, x2, y2;
  std::string label;
};

std::vector<Row> Rows() {
  std::ifstream in(std::string(T638_FIXTURES) + "geometry/distance.txt", std::ios::binary);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      f.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    if (f.size() != 6) {
      ADD_FAILURE() << "bad fixture line: " << line;
      continue;
    }
    Row r{line, 0, 0, 0, 0, f[5]};
    double* v[] = {&r.x1, &r.y1, &r.x2, &r.y2};
    for (int i = 0; i < 4; ++i) {
      const auto res = std::from_chars(f[i].data(), f[i].data() + f[i].size(), *v[i]);
      EXPECT_TRUE(res.ec == std::errc()) << f[i];
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

bool NoLength(const Row& r) { return std::fabs(r.x2 - r.x1) < 1e-10 && std::fabs(r.y2 - r.y1) < 1e-10; }

TEST(DimensionLength, SDimWritesTheExactLengthRounded) {
  const auto rows = Rows();
  ASSERT_GT(rows.size(), 2000u) << "distance.txt is missing or cut short";
  for (const Row& r : rows) {
    jw::TJGdata g;
    g.S_Init();
    g.S_Dim(r.x1, r.y1, r.x2, r.y2, 10, 5, 1, 0, u"");
    const auto lines = writer_test::FileLines(g);
    if (NoLength(r)) {
      EXPECT_TRUE(lines.empty()) << r.text;
      continue;
    }
    ASSERT_EQ(lines.size(), 3u) << r.text;
    EXPECT_EQ(lines[2], "cs 10 5 1 0 \"" + r.label) << r.text;
  }
}

TEST(DimensionLength, ADimStoresTheExactLengthRounded) {
  const auto rows = Rows();
  ASSERT_GT(rows.size(), 2000u) << "distance.txt is missing or cut short";
  for (const Row& r : rows) {
    jw::TJGdata g;
    g.A_Dim(r.x1, r.y1, r.x2, r.y2, 10, 5, 1, 0, u" ");
    if (NoLength(r)) {
      EXPECT_EQ(g.EntDimN, 0) << r.text;
      continue;
    }
    ASSERT_EQ(g.EntDimN, 1) << r.text;
    EXPECT_EQ(jw::Utf16ToUtf8(g.EntDim[0].txt.st), r.label) << r.text;
  }
}

}  // namespace
