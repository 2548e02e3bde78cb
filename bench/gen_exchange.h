// The generator of realistic exchange files shared by gen_exchange and the
// reader's benchmarks: the header a host sends (scales, styles, colours,
// layer names and states, indicated points), then entity lines, mostly
// four-number lines, with circles, arcs, texts with Japanese, points, solids
// and polylines, and attribute records every few lines. Deterministic for a
// given seed; CR LF line ends as the host writes them.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "jw/Platform.h"
#include "jw/MyFunc.h"
#include "jw/Utf.h"

namespace gen {

// splitmix64: small, fast and the same on every platform.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // A coordinate as a drawing has them: up to `decimals` decimals (at most
  // 6), some integral.
  double Coord(double range, int decimals = 4) {
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    const double u = static_cast<double>(unit);
    const int64_t ticks = static_cast<int64_t>(Next() % static_cast<uint64_t>(range * 2 * u)) - static_cast<int64_t>(range * u);
    return Below(8) == 0 ? static_cast<double>(ticks / unit) : static_cast<double>(ticks) / u;
  }
};

// What a file is made of: the share of each kind among entities (per cent,
// the rest polylines), how far coordinates reach and how many decimals
// they carry, and how often attribute records come.
struct Profile {
  int lines, circles, arcs, texts, points, solids;
  double range;
  int decimals;
  int attributeEvery;
};
// A floor plan in millimetres: mostly short lines.
inline constexpr Profile kPlan{78, 6, 4, 5, 2, 2, 5000, 4, 8};
// A site plan in metres far from the origin: fewer lines, more curves and
// texts, longer numbers, attributes changing more often.
inline constexpr Profile kSite{48, 12, 10, 14, 6, 6, 250000, 6, 4};
// Shapes no plan of ours has: a sheet of notes, mostly texts; and a drawing
// of pipes and fittings, mostly circles and arcs.
inline constexpr Profile kTexts{12, 4, 4, 72, 4, 4, 20000, 2, 6};
inline constexpr Profile kCurves{10, 40, 42, 2, 3, 3, 8000, 3, 10};

inline const char* const kWords[] = {"矩形", "寸法", "通り芯", "壁", "柱", "開口部", "階段", "ﾃｽﾄ", "W=900", "H=2100",
                              "1F 平面図", "A-A' 断面", "φ100", "事務所", "倉庫", "会議室"};

class Gen {
 public:
  explicit Gen(uint64_t seed, const Profile& profile = kPlan) : rng_{seed}, p_(profile) {}

  void Line(std::string_view s) {
    out_ += s;
    out_ += "\r\n";
  }
  void Num(double v) {
    out_ += ' ';
    out_ += jw::Utf16ToUtf8(jw::FloatToText(v));
  }
  void Int(int64_t v) {
    char b[24];
    out_.append(b, std::to_chars(b, b + sizeof b, v).ptr);
  }
  void Header() {
    Line("file=C:\\図面\\sample plan.drw");
    Line("hk 0");
    out_ += "hs";
    for (int k = 0; k < 16; ++k) Num(k < 4 ? 100.0 : 50.0);
    Line("");
    Line("hzs 841 594");
    for (const char* key : {"hcw", "hch", "hcd"}) {
      out_ += key;
      for (int n = 1; n <= 10; ++n) Num(std::strcmp(key, "hcd") == 0 ? 0.5 : 1.5 + n);
      Line("");
    }
    out_ += "hcc";
    for (int n = 1; n <= 10; ++n) Num(n % 9 + 1);
    Line("");
    Line("hn -420.5 -297.25 420.5 297.25");
    out_ += "hrgb";
    for (uint32_t k = 1; k <= 256; ++k) Num(static_cast<int64_t>((k * 2654435761u) & 0xFFFFFF));
    Line("");
    for (int g = 0; g < 16; ++g) {
      out_ += "lg";
      out_ += "0123456789ABCDEF"[g];
      out_ += " 2";
      Line("");
      out_ += "lgn ";
      out_ += "グループ ";
      Int(g);
      Line("");
      for (int l = 0; l < 16; ++l) {
        out_ += "ly";
        out_ += "0123456789ABCDEF"[l];
        out_ += l == 0 ? " 2" : " 1";
        Line("");
      }
    }
    Line("lg0");
    Line("ly0");
    Line("lc1");
    Line("lt1");
    Line("lw0");
    Line("cn1");
    Line("cn\"$ＭＳ ゴシック");
    Line("hp1 100.5 200.25");
    Line("hp2- 0 0");
  }

  // One entity (or one polyline of several) with the records before it.
  // Returns the number of entity lines written. Without polylines, a line
  // stands where one would have been.
  int Entity(bool polylines = true) {
    if (rng_.Below(p_.attributeEvery) == 0) Attribute();
    int k = rng_.Below(100);
    if ((k -= p_.lines) < 0) {
      Four();
      return 1;
    }
    if ((k -= p_.circles) < 0) {
      out_ += "ci";
      Num(C()), Num(C()), Num(1 + rng_.Below(5000) / 10.0);
      Line("");
      return 1;
    }
    if ((k -= p_.arcs) < 0) {
      out_ += "ci";
      Num(C()), Num(C()), Num(1 + rng_.Below(5000) / 10.0);
      Num(rng_.Below(360)), Num(rng_.Below(360)), Num(1), Num(0);
      Line("");
      return 1;
    }
    if ((k -= p_.texts) < 0) {
      out_ += "ch";
      Num(C()), Num(C()), Num(1), Num(0);
      out_ += " \"";
      out_ += kWords[rng_.Below(16)];
      out_ += ' ';
      Int(rng_.Below(1000));
      Line("");
      return 1;
    }
    if ((k -= p_.points) < 0) {
      out_ += "pt";
      Num(C()), Num(C());
      Line("");
      return 1;
    }
    if ((k -= p_.solids) < 0) {
      Line("lc10 12632256");
      out_ += "sl";
      for (int i = 0; i < 8; ++i) Num(C());
      Line("");
      return 1;
    }
    if (!polylines) {
      Four();
      return 1;
    }
    return Polyline();
  }

  // One polyline with the records before it, as Entity draws them.
  int PolylineEntity() {
    if (rng_.Below(p_.attributeEvery) == 0) Attribute();
    return Polyline();
  }

  std::string& Out() { return out_; }

 private:
  // A polyline of three to eight segments.
  int Polyline() {
    Line("pl");
    const int n = 3 + rng_.Below(6);
    double x = C(), y = C();
    for (int i = 0; i < n; ++i) {
      const double nx = x + rng_.Coord(100, p_.decimals), ny = y + rng_.Coord(100, p_.decimals);
      out_ += jw::Utf16ToUtf8(jw::FloatToText(x));
      Num(y), Num(nx), Num(ny);
      Line("");
      x = nx, y = ny;
    }
    Line("#");
    return n;
  }

  double C() { return rng_.Coord(p_.range, p_.decimals); }
  void Four() {
    out_ += jw::Utf16ToUtf8(jw::FloatToText(C()));
    Num(C()), Num(C()), Num(C());
    Line("");
  }
  void Attribute() {
    switch (rng_.Below(6)) {
      case 0: out_ += "lg"; out_ += "0123456789ABCDEF"[rng_.Below(16)]; break;
      case 1: out_ += "ly"; out_ += "0123456789ABCDEF"[rng_.Below(16)]; break;
      case 2: out_ += "lc"; Int(1 + rng_.Below(9)); break;
      case 3: out_ += "lt"; Int(1 + rng_.Below(9)); break;
      case 4: out_ += "lw"; Int(rng_.Below(3)); break;
      default: out_ += "z1"; break;
    }
    Line("");
  }

  Rng rng_;
  Profile p_;
  std::string out_;
};

}  // namespace gen

namespace gen {

// The generated text as a file: UTF-8 with its byte-order mark, or CP932.
inline std::string Encoded(const std::string& utf8, bool cp932) {
  if (!cp932) return "\xEF\xBB\xBF" + utf8;
  std::string bytes;
  jw::AppendAnsi(bytes, jw::Utf8ToUtf16(utf8));
  return bytes;
}

// The whole file.
inline std::string ExchangeFile(long entities, bool cp932, uint64_t seed = 638, const Profile& profile = kPlan) {
  Gen g(seed, profile);
  g.Header();
  for (long written = 0; written < entities;) written += g.Entity();
  return Encoded(g.Out(), cp932);
}

// A file of the given number of polylines, each followed by one other entity.
inline std::string PolylineFile(long polylines, bool cp932, uint64_t seed = 638, const Profile& profile = kPlan) {
  Gen g(seed, profile);
  g.Header();
  for (long p = 0; p < polylines; ++p) {
    g.PolylineEntity();
    g.Entity(false);
  }
  return Encoded(g.Out(), cp932);
}

}  // namespace gen
