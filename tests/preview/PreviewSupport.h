// Shared by the renderer's tests: drawings from text, pictures as text, and
// pictures as pixels through real renderers.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "preview/Svg.h"
#include "support/Exchange.h"
#include "support/TestSupport.h"
#include "jw/Utf.h"

namespace jw::preview::test {

namespace fs = std::filesystem;
using jwtest::Load;
using jwtest::ReadBytes;
using jwtest::ScratchDir;
using jwtest::WriteBytes;

class StringSink : public SvgSink {
 public:
  bool Put(std::string_view bytes) override {
    text.append(bytes);
    ++pieces;
    return true;
  }
  std::string text;
  int pieces = 0;
};

// Refuses every piece: a picture that cannot be written.
class FailingSink : public SvgSink {
 public:
  bool Put(std::string_view) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

inline std::string Render(const TJGdata& drawing, const TJGdata* answer = nullptr, SvgOptions options = {},
                          SvgSummary* summary = nullptr) {
  StringSink sink;
  EXPECT_EQ(RenderSvg(drawing, answer, options, sink, summary), SvgStatus::Ok);
  return sink.text;
}

inline std::string Render(std::string_view drawing, std::string_view answer = {}, SvgOptions options = {}) {
  auto d = Load(drawing);
  auto a = answer.empty() ? nullptr : Load(answer);
  return Render(*d, a.get(), options);
}

inline std::string Fixture(const std::string& name) { return ReadBytes(fs::path(PREVIEW_FIXTURES) / name); }

// True when the shell finds the program (native builds only).
inline bool HaveProgram(const std::string& name) {
#ifdef _WIN32
  (void)name;
  return false;
#else
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// An RGB picture read through ImageMagick's PPM output.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;  // 3 bytes a pixel, rows top to bottom

  bool Read(const fs::path& png, const fs::path& scratch) {
    if (Shell("convert '" + png.string() + "' -depth 8 ppm:'" + scratch.string() + "'") != 0) return false;
    const std::string bytes = ReadBytes(scratch);
    // P6\n<w> <h>\n255\n<data>
    std::size_t pos = 0;
    auto token = [&]() {
      while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
      const std::size_t start = pos;
      while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
      return bytes.substr(start, pos - start);
    };
    if (token() != "P6") return false;
    width = std::stoi(token());
    height = std::stoi(token());
    if (token() != "255") return false;
    ++pos;
    rgb = bytes.substr(pos);
    return rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  }
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return (static_cast<uint32_t>(static_cast<unsigned char>(rgb[i])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8) |
           static_cast<unsigned char>(rgb[i + 2]);
  }
};

// Colours as renderers draw them: antialiasing blends the edges.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 40) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// True when some pixel within radius r of (x, y) has the colour.
inline bool ColourNear(const Picture& p, double x, double y, uint32_t colour, int r = 1) {
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (Near(p.At(cx + dx, cy + dy), colour)) return true;
  return false;
}

// The documented placing at the default size: the drawing's extents fill
// 1000 px on their longer side less a margin of 40 px on each side.
struct Placing {
  double minX, minY, maxX, maxY;
  double K() const { return 920.0 / std::max(maxX - minX, maxY - minY); }
  double Px(double x) const { return 40 + (x - minX) * K(); }
  double Py(double y) const { return 40 + (maxY - y) * K(); }
};

}  // namespace jw::preview::test
