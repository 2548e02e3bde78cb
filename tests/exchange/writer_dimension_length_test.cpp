// The measured length a dimension is labelled with, through S_Dim and A_Dim:
// PointDistance's Double rounded to a multiple of 1e-10, against exact labels (tests/fixtures/geometry/distance.txt, made by
// make_distance.py with rational arithmetic).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "support/TestSupport.h"
#include "jw/Utf.h"
#include "writer_support.h"

namespace {

// Each fixture line becomes a Row of two points and the exact label they should give. Both tests
// walk the same rows: one sends them through S_Dim and reads the written lines, the other stores
// them through A_Dim and reads the stored text. Labels are compared as strings, so one wrong digit
// fails the row.
struct Row {
  std::string text;
  double x1, y1, x2, y2;
  std::string label;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const std::vector<std::string>& f : jwtest::FixtureFields("geometry/distance.txt")) {
    std::string text;
    for (const std::string& field : f) text += (text.empty() ? "" : " ") + field;
    // A line with another field count is reported and skipped, because f[5] and the loop below
    // index into it unchecked.
    if (f.size() != 6) {
      ADD_FAILURE() << "bad fixture line: " << text;
      continue;
    }
    Row r{text, 0, 0, 0, 0, f[5]};
    // The pointers follow the field order x1, y1, x2, y2 and aim into r, so r may be moved into
    // rows only after the loop has filled it.
    double* v[] = {&r.x1, &r.y1, &r.x2, &r.y2};
    for (std::size_t i = 0; i < 4; ++i) {
      const auto res = std::from_chars(f[i].data(), f[i].data() + f[i].size(), *v[i]);
      EXPECT_TRUE(res.ec == std::errc()) << f[i];
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

// Both axes must differ by less than 1e-10; a step of 2e-10 along x alone is already a length.
bool NoLength(const Row& r) { return std::fabs(r.x2 - r.x1) < 1e-10 && std::fabs(r.y2 - r.y1) < 1e-10; }

TEST(DimensionLength, SDimWritesTheRoundedPointDistance) {
  const auto rows = Rows();
  // Without this floor an empty fixture would pass, since the loop would run no checks.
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
    // The three lines are msg, the line and the text, so the label is in lines[2]; stopping here
    // keeps that index in range.
    ASSERT_EQ(lines.size(), 3u) << r.text;
    EXPECT_EQ(lines[2], "cs 10 5 1 0 \"" + r.label) << r.text;
  }
}

TEST(DimensionLength, ADimStoresTheRoundedPointDistance) {
  const auto rows = Rows();
  ASSERT_GT(rows.size(), 2000u) << "distance.txt is missing or cut short";
  for (const Row& r : rows) {
    jw::TJGdata g;
    // A single blank is passed here, where the S_Dim test passes an empty text; both ask for the
    // measured length.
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
