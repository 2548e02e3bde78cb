// The selection, typed: every entity in the host's order, the ranges of one
// kind, and the entries that name no entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "jw/Command.h"
#include "jw/JwwGaibu.h"
#include "support/Exchange.h"
#include "support/TestSupport.h"

namespace {

// One of each kind, and a second line after them (every-kind.txt).
std::unique_ptr<jw::TJGdata> EveryKind() { return jwtest::Load(jwtest::FixtureBytes("command/every-kind.txt")); }

std::vector<int32_t> Kinds(const jw::Selection& selection) {
  std::vector<int32_t> kinds;
  for (const jw::Entity e : selection) kinds.push_back(e.Kind());
  return kinds;
}

// How many of an entity's accessors give a record: exactly one, its kind's.
int Accessors(const jw::Entity& e) {
  return (e.Line() != nullptr) + (e.Circle() != nullptr) + (e.Arc() != nullptr) + (e.Text() != nullptr) +
         (e.Point() != nullptr) + (e.Mark() != nullptr) + (e.Dimension() != nullptr) + (e.Block() != nullptr) +
         (e.Solid2() != nullptr) + (e.Solid3() != nullptr) + (e.Solid4() != nullptr) + (e.SolidC() != nullptr) +
         (e.SolidE() != nullptr) + (e.SolidO() != nullptr) + (e.SolidG() != nullptr);
}

TEST(CommandSelection, EveryEntityInTheHostsOrder) {
  const auto g = EveryKind();
  const jw::Selection selection(*g);
  EXPECT_EQ(Kinds(selection), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}));
  int32_t i = 0;
  for (const jw::Entity e : selection) {
    SCOPED_TRACE(e.Kind());
    EXPECT_EQ(Accessors(e), 1);
    // The entry's own record, not a copy: the order list says which.
    const jw::TJwwEntNo& entry = g->EntNo[i++];
    if (entry.yn == jw::kEntLine) {
      EXPECT_EQ(e.Line(), &g->EntLine[entry.no]);
    }
  }
  // The "sc" and "se" solids share a record type and stay apart.
  for (const jw::Entity e : selection) {
    if (e.Kind() == jw::kEntSldC) {
      EXPECT_EQ(e.SolidC(), &g->EntSldC[0]);
      EXPECT_EQ(e.SolidE(), nullptr);
    }
    if (e.Kind() == jw::kEntSldE) {
      EXPECT_EQ(e.SolidE(), &g->EntSldE[0]);
      EXPECT_EQ(e.SolidC(), nullptr);
    }
  }
}

TEST(CommandSelection, AttributesAreTheEntitysOwn) {
  const auto g = EveryKind();
  for (const jw::Entity e : jw::Selection(*g)) {
    SCOPED_TRACE(e.Kind());
    if (const jw::TJwwEntDim* dim = e.Dimension()) {
      // The mark read before the dimension's line went with the line.
      ASSERT_EQ(dim->lin.att.Attr, 1);
      EXPECT_EQ(&e.Attributes(), &dim->att);
    } else if (const jw::TJwwEntText* text = e.Text()) {
      EXPECT_EQ(&e.Attributes(), &text->att);
    }
    EXPECT_EQ(e.Attributes().LGrp, 1);
  }
}

TEST(CommandSelection, RangesOfOneKind) {
  const auto g = EveryKind();
  const jw::Selection selection(*g);
  std::vector<double> ys;
  for (const jw::TJwwEntLine& line : selection.Lines()) ys.push_back(line.y1);
  EXPECT_EQ(ys, (std::vector<double>{0, 1}));
  auto count = [](const auto& range) { return std::distance(range.begin(), range.end()); };
  EXPECT_EQ(count(selection.Circles()), 1);
  EXPECT_EQ(count(selection.Texts()), 1);
  EXPECT_EQ(selection.Dimensions().begin()->txt.st, u"30");
  EXPECT_EQ(selection.SolidsC().begin()->cx, 20);
  EXPECT_EQ(selection.SolidsE().begin()->cx, 21);
  EXPECT_EQ(selection.SolidsO().begin()->cx, 22);
  EXPECT_EQ(selection.SolidsG().begin()->cx, 23);
  EXPECT_FALSE(selection.Blocks().empty());

  const auto empty = jwtest::Load("hk 0\r\nlg1\r\n");
  const jw::Selection none(*empty);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.Lines().empty());
  EXPECT_TRUE(selection.Points().begin() != selection.Points().end());
}

TEST(CommandSelection, EntriesThatNameNoEntityAreSkipped) {
  // Each spoils the store of every-kind.txt as a careless caller could
  // through the public fields; the rest of the selection stays.
  struct Case {
    const char* name;
    std::function<void(jw::TJGdata&)> spoil;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"an unknown kind", [](jw::TJGdata& g) { g.EntNo[1].yn = 99; },
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},
      {"a negative index", [](jw::TJGdata& g) { g.EntNo[0].no = -1; },
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},
      // Within the array's room, but past the lines there are.
      {"an index past its kind's count", [](jw::TJGdata& g) { g.EntNo[15].no = 2; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"a count lowered", [](jw::TJGdata& g) { g.EntLineN = 1; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"a negative count", [](jw::TJGdata& g) { g.EntCircN = -3; },
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},
      {"fewer entries", [](jw::TJGdata& g) { g.EntN = 3; }, {1, 2, 3}},
      {"more entries than the list holds", [](jw::TJGdata& g) { g.EntN = 5000; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},
      {"no entries", [](jw::TJGdata& g) { g.EntN = -1; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = EveryKind();
    c.spoil(*g);
    const jw::Selection selection(*g);
    EXPECT_EQ(Kinds(selection), c.kinds);
    // A range of one kind skips the same entries.
    EXPECT_EQ(std::distance(selection.Lines().begin(), selection.Lines().end()),
              std::count(c.kinds.begin(), c.kinds.end(), jw::kEntLine));
  }
}

}  // namespace
