// The fast decimal printer against FloatToText, exactly: the writers print
// the common short decimals themselves, so every kind of value is compared
// here: short decimals at every scale, their neighbours one step away, the
// edges of that shortcut, and random bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gen_exchange.h"
#include "jw/MyFunc.h"
#include "jw/Utf.h"
#include "util/FloatWriter.h"

namespace {

using gen::Rng;  // the generator the benchmark files come from

std::string Written(double v) {
  char buf[64];
  return std::string(buf, jw::PutFloatText(buf, v));
}

TEST(FloatWriter, EveryValueIsWrittenAsFloatToTextPrintsIt) {
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1e-4, -1e-4, 5e-5, 1e-5, 0.00012, 0.000123456, 999999999.999999, -999999999.999999,
      1e9, 999999999.9999995, 1e15, 1e15 - 1, 123456789012345.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3,
      0.1234567890123455, 1234.5, 1189, 841, 12632256, 2147483647.0, -2147483648.0,
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double edge : {1e-4, 1e9, 1.0, 0.001, 1e6}) {
    double v = edge;
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0), values.push_back(v), values.push_back(-v);
    v = edge;
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 2e9), values.push_back(v);
  }
  Rng rng{638};
  static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  for (int i = 0; i < 200000; ++i) {
    // n / 10^k with up to 16 digits: short decimals, and longer ones the
    // shortcut must leave alone.
    const int digits = 1 + static_cast<int>(rng.Next() % 16);
    const auto n = static_cast<double>(rng.Next() % static_cast<uint64_t>(std::pow(10.0, digits)));
    const double v = n / kPow10[rng.Next() % 9] * ((rng.Next() & 1) != 0 ? -1 : 1);
    values.push_back(v);
    if (i % 4 == 0) values.push_back(std::nextafter(v, 3e9)), values.push_back(std::nextafter(v, -3e9));
  }
  for (int i = 0; i < 100000; ++i) {
    const uint64_t bits = rng.Next();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  int failures = 0;
  for (const double v : values) {
    const std::string expected = jw::Utf16ToUtf8(jw::FloatToText(v));
    if (Written(v) != expected) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      ADD_FAILURE() << "bits " << std::hex << bits << ": wrote " << Written(v) << ", FloatToText prints " << expected;
      if (++failures == 10) break;
    }
  }
}

}  // namespace
