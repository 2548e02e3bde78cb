// The documented tables: colours, line types and widths as the picture draws
// them (jwcx svg --help lists them from here).
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "jw/JwwColours.h"
#include "preview/Svg.h"

namespace jw::preview {

namespace {

constexpr uint32_t kFallback[8] = {0x808080, 0xA05000, 0x008000, 0x000080, 0x800080, 0x808000, 0x008080, 0xC00000};

// Line types 1 to 9; 11 to 19 take the pattern of 1 to 9 at twice its length.
constexpr std::string_view kDashes[10] = {
    "", "", "6 3", "12 3", "2 3", "12 3 2 3", "6 3 2 3", "12 3 2 3 2 3", "6 3 2 3 2 3", "18 4"};
constexpr std::string_view kLongDashes[10] = {
    "", "", "12 6", "24 6", "4 6", "24 6 4 6", "12 6 4 6", "24 6 4 6 4 6", "12 6 4 6 4 6", "36 8"};

}  // namespace

int32_t HostColour(int32_t code) {
  const std::optional<TJwwColour> c = StandardColour(code);
  if (!c) return -1;
  return (c->r << 16) | (c->g << 8) | c->b;
}

uint32_t DrawColour(int32_t code) {
  // Every entity asks: the codes a file holds, looked up once.
  static constexpr auto kTable = [] {
    std::array<uint32_t, 128> t{};
    for (int32_t c = 0; c < 128; ++c) {
      const std::optional<TJwwColour> rgb = StandardColour(c);
      t[static_cast<size_t>(c)] = rgb ? static_cast<uint32_t>((rgb->r << 16) | (rgb->g << 8) | rgb->b)
                                      : kFallback[static_cast<uint32_t>(c) % 8];
    }
    return t;
  }();
  if (code >= 0 && code < 128) return kTable[static_cast<size_t>(code)];
  const int32_t rgb = HostColour(code);
  if (rgb >= 0) return static_cast<uint32_t>(rgb);
  return kFallback[static_cast<uint32_t>(code) % 8];
}

std::string_view DashPattern(int32_t ltp) {
  if (ltp >= 1 && ltp <= 9) return kDashes[ltp];
  if (ltp >= 11 && ltp <= 19) return kLongDashes[ltp - 10];
  return {};
}

double StrokeWidth(int32_t wid) { return wid <= 0 ? 1.0 : std::min(16.0, 1.0 + wid / 10.0); }

}  // namespace jw::preview
