// The host's standard colours, for ColToRGB and for anything that draws a
// host colour code.
#pragma once
#include <cstdint>
#include <optional>

namespace jw {

struct TJwwColour {
  int32_t r, g, b;
};

// The red, green and blue of a host colour code: 1 to 9 and 101 to 116 have
// one, every other code none.
constexpr std::optional<TJwwColour> StandardColour(int32_t code) {
  constexpr TJwwColour kStandard[] = {
      {0, 192, 192}, {0, 0, 0}, {0, 192, 0}, {192, 192, 0}, {192, 0, 192},
      {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
  };
  constexpr TJwwColour kExtended[] = {
      {0, 0, 0},       {255, 0, 0},     {0, 255, 0},   {0, 0, 255},    {255, 255, 0},   {255, 0, 255},
      {0, 255, 255},   {0, 0, 0},       {192, 0, 128}, {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
      {0, 128, 255},   {128, 64, 255},  {192, 192, 192}, {128, 128, 128},
  };
  if (code >= 1 && code <= 9) return kStandard[code - 1];
  if (code >= 101 && code <= 116) return kExtended[code - 101];
  return std::nullopt;
}

}  // namespace jw
