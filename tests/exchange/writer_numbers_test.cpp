// The integer forms the command writer prints into the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"
#include "jw/Utf.h"

namespace {

// Prints integers into a caller's buffer and compares decimals with IntToText and hexadecimals
// with fixed strings; a negative value shows its 32-bit pattern, so -16 gives FFFFFFF0.
TEST(WriterNumbers, IntegersAndHexadecimal) {
  char buf[32];
  // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int.
  for (const int32_t v : {0, 7, -7, 10, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(std::string(buf, jw::writer::PutInt(buf, v)), jw::Utf16ToUtf8(jw::IntToText(v)));
  }
  const struct {
    int32_t v;
    const char* hex;
  } hex[] = {{0, "0"}, {15, "F"}, {16, "10"}, {0x7FFFFFFF, "7FFFFFFF"}, {-1, "FFFFFFFF"}, {-16, "FFFFFFF0"}};
  for (const auto& h : hex) EXPECT_EQ(std::string(buf, jw::writer::PutHex(buf, h.v)), h.hex) << h.v;
}

}  // namespace
