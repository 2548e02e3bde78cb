// Helpers shared by the reader's tests.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"
#include "support/Exchange.h"
#include "support/TestSupport.h"

namespace reader_test {

// Finds the reader's fixtures and loads them into a fresh store, and holds the mark that makes
// bytes load as UTF-8.
inline const std::string kBom = "\xEF\xBB\xBF";

using jwtest::Load;
using jwtest::U;
using jwtest::U8;

inline std::u16string Fixture(const char* name) { return jwtest::U16(jwtest::FixturePath(std::string("reader/") + name)); }

// A failed load fails the test but still returns the store, never null.
inline std::unique_ptr<jw::TJGdata> LoadFixture(const char* name) {
  auto g = std::make_unique<jw::TJGdata>();
  EXPECT_TRUE(g->OpenTempFile(Fixture(name))) << name;
  return g;
}

}  // namespace reader_test
