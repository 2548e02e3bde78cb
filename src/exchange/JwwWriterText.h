// Helpers shared by the command writer's files (not part of the public interface).
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "util/MyFunc.h"

namespace jw::writer {

// A text argument must never start a new line in the answer, or it could
// smuggle commands into what the host executes: control characters go.
inline std::u16string StripControls(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c >= u' ') out.push_back(c);
  return out;
}

// A text that is not a text head must not end with the quote that makes the
// file writer join the next entry to its line: the host would read that
// command as part of the text. Control characters go as above, then every
// double quote at the end.
inline std::u16string StandaloneText(std::u16string_view s) {
  std::u16string out = StripControls(s);
  while (!out.empty() && out.back() == u'"') out.pop_back();
  return out;
}

inline constexpr double kTol = 1e-10;

// Two points coincide when both coordinate differences are strictly below the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x2 - x1) < kTol && std::fabs(y2 - y1) < kTol;
}

// key (may be empty) followed by the values, separated by single blanks.
// Built in a reused buffer and returned at its exact size: a million stored
// lines should not each keep the slack of a growing string.
inline std::u16string Numbers(const char16_t* key, std::initializer_list<double> values) {
  thread_local std::u16string s;
  s.assign(key);
  bool first = true;
  for (double v : values) {
    if (!first) s.push_back(u' ');
    first = false;
    AppendFloatText(s, v);
  }
  return std::u16string(s);
}

}  // namespace jw::writer
