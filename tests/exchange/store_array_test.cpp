// The store's growable arrays: entries past the stored ones are empty values
// however the array got its length, for records of plain numbers (taken from
// zeroed memory), records with texts (built in place), and records whose
// empty value is not all zero bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "jw/JwwArray.h"
#include "jw/JwwGaibu.h"

namespace {

using jw::TJwwArray;

// A stored value for entry i, and whether an entry holds the empty value.
void Fill(jw::TJwwEntLine& e, int32_t i) { e.x1 = i + 0.5, e.att.Col = i, e.CrvNo = 1; }
bool IsEmpty(const jw::TJwwEntLine& e) { return e.x1 == 0 && e.y2 == 0 && e.att.Col == 0 && e.CrvNo == 0; }
bool Holds(const jw::TJwwEntLine& e, int32_t i) { return e.x1 == i + 0.5 && e.att.Col == i; }

void Fill(jw::TJwwEntCircle& e, int32_t i) { e.cr = i + 0.5, e.att.Attr = i; }
bool IsEmpty(const jw::TJwwEntCircle& e) { return e.cr == 0 && e.cx == 0 && e.att.Attr == 0; }
bool Holds(const jw::TJwwEntCircle& e, int32_t i) { return e.cr == i + 0.5 && e.att.Attr == i; }

void Fill(jw::TJwwEntText& e, int32_t i) { e.st = u"text " + std::u16string(static_cast<size_t>(i % 20), u'x'), e.no = i; }
bool IsEmpty(const jw::TJwwEntText& e) { return e.st.empty() && e.fo.empty() && e.no == 0 && e.mw == 0; }
bool Holds(const jw::TJwwEntText& e, int32_t i) { return e.no == i && e.st.size() == 5 + static_cast<size_t>(i % 20); }

void Fill(int32_t& e, int32_t i) { e = i + 1; }
bool IsEmpty(const int32_t& e) { return e == 0; }
bool Holds(const int32_t& e, int32_t i) { return e == i + 1; }

// Its empty value has sizes of 3 and a colour of 2.
void Fill(jw::TJwwMojisyu& e, int32_t i) { e.W = i, e.C = i; }
bool IsEmpty(const jw::TJwwMojisyu& e) { return e.W == 3.0 && e.H == 3.0 && e.D == 0.0 && e.C == 2; }
bool Holds(const jw::TJwwMojisyu& e, int32_t i) { return e.W == i && e.C == i; }

template <class T>
void CheckLengths() {
  TJwwArray<T> a;
  auto expect = [&a](int32_t stored, const char* step) {
    SCOPED_TRACE(step);
    for (int32_t i = 0; i < a.Length(); ++i) {
      const bool ok = i < stored ? Holds(a[i], i) : IsEmpty(a[i]);
      ASSERT_TRUE(ok) << "entry " << i << (i < stored ? " lost its value" : " is not empty");
    }
  };
  // Past the heap's own blocks and into the second slab of the large ones.
  ASSERT_TRUE(a.SetLength(25000));
  expect(0, "new");
  for (int32_t i = 0; i < 25000; ++i) Fill(a[i], i);
  a.SetLength(1234);  // inside a block
  ASSERT_TRUE(a.SetLength(3000));
  expect(1234, "shrunk inside a block, then grown");
  EXPECT_TRUE(a.EnsureIndex(4000));
  EXPECT_EQ(a.Length(), 5000);
  expect(1234, "grown to a whole block");
  a.SetLength(0);
  a.SetLength(2500);
  expect(0, "emptied, then grown");
}

TEST(StoreArray, EntriesPastTheStoredOnesAreEmpty) {
  {
    SCOPED_TRACE("lines");
    CheckLengths<jw::TJwwEntLine>();
  }
  {
    SCOPED_TRACE("circles, with padding");
    CheckLengths<jw::TJwwEntCircle>();
  }
  {
    SCOPED_TRACE("texts");
    CheckLengths<jw::TJwwEntText>();
  }
  {
    SCOPED_TRACE("integers");
    CheckLengths<int32_t>();
  }
  {
    SCOPED_TRACE("an empty value that is not zero");
    CheckLengths<jw::TJwwMojisyu>();
  }
}

}  // namespace
