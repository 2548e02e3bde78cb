// Exchange objects for the tests that link the toolkit (header only, so that
// the programs that do not link it need not).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "jw/JwwGaibu.h"

namespace jwtest {

// A fresh object that has read the text as a UTF-8 exchange file; the
// byte-order mark is added when the text does not start with one.
inline std::unique_ptr<jw::TJGdata> Load(std::string_view utf8) {
  auto g = std::make_unique<jw::TJGdata>();
  const std::string_view bom = "\xEF\xBB\xBF";
  EXPECT_EQ(g->LoadTempBytes(utf8.starts_with(bom) ? std::string(utf8) : std::string(bom) + std::string(utf8)),
            jw::ReadStatus::Ok);
  return g;
}

}  // namespace jwtest
