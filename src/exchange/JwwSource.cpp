// Numbers copied from the line they were read from (JwwSource.h).
#include "exchange/JwwSource.h"

#include <cstring>

namespace jw::detail {

thread_local const SourceLine* tSource = nullptr;

namespace {

bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool PrintsAsItself(const char16_t* s, std::size_t len) {
  std::size_t i = 0;
  const bool negative = len > 0 && s[0] == u'-';
  if (negative) ++i;
  const std::size_t whole = i;
  while (i < len && Digit(s[i])) ++i;
  const std::size_t wholeDigits = i - whole;
  // No leading zero, and below 1e9.
  if (wholeDigits == 0 || wholeDigits > 9 || (wholeDigits > 1 && s[whole] == u'0')) return false;
  const bool zeroWhole = s[whole] == u'0';
  if (i == len) return !(negative && zeroWhole);  // "-0" prints as "0"
  if (s[i] != u'.') return false;
  const std::size_t fraction = ++i;
  while (i < len && Digit(s[i])) ++i;
  const std::size_t fractionDigits = i - fraction;
  if (i != len || fractionDigits == 0 || fractionDigits > 6 || s[len - 1] == u'0') return false;
  if (!zeroWhole) return true;
  // Below 1 it must reach 1e-4: a digit other than 0 among the first four.
  for (std::size_t k = fraction; k < fraction + 4 && k < len; ++k)
    if (s[k] != u'0') return true;
  return false;
}

int32_t EchoFrom(const SourceLine& line, std::initializer_list<double> values, std::size_t& length) {
  const auto k = static_cast<int32_t>(values.size());
  if (k == 0 || k > line.n) return -1;
  const int32_t first = line.n - k;
  length = static_cast<std::size_t>(k - 1);
  const double* v = values.begin();
  for (int32_t j = first; j < line.n; ++j, ++v) {
    const NumberResult<double>& r = line.numbers[j];
    // Bit for bit: the text stands for exactly this value.
    if (r.status != NumberStatus::Ok || std::memcmp(&r.value, v, sizeof(double)) != 0) return -1;
    const uint32_t from = j == 0 ? 0 : line.ends[j - 1];
    if (!PrintsAsItself(line.text + from, line.ends[j] - from)) return -1;
    length += line.ends[j] - from;
  }
  return first;
}

char* PutEcho(char* p, const SourceLine& line, int32_t first) {
  for (int32_t j = first; j < line.n; ++j) {
    if (j != first) *p++ = ' ';
    const uint32_t from = j == 0 ? 0 : line.ends[j - 1];
    for (uint32_t u = from; u < line.ends[j]; ++u) *p++ = static_cast<char>(line.text[u]);
  }
  return p;
}

}  // namespace jw::detail
