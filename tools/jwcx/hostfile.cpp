// jwcx hostfile JSON [-o OUT] [--encoding E]: the exchange file a host would
// write for a state given as `jwcx dump` prints it, so that loading the file
// dumps the same JSON again.
//
// The records are chosen by what the reader does with them: the first record
// of each attribute kind gives the host's current value, every other one is
// written only where the next entity (or, at the end, the working state)
// needs another value, and the layer, curve and dimension records come in the
// order that numbers the curves and fills the tables as dumped.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fields.h"
#include "json.h"
#include "json_read.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

using jw::TJGdata;

const char kHelp[] =
    "usage: jwcx hostfile JSON [-o OUT] [--encoding utf8|cp932|utf16le|utf16be]\n"
    "\n"
    "Writes the exchange file (JWC_TEMP.TXT) that a host would write for the\n"
    "state in JSON, as `jwcx dump` or `jwcx dump --brief` prints it: what is\n"
    "left out keeps the value of a fresh object. Loading the file and dumping it\n"
    "gives the same JSON. JSON may be - for standard input.\n"
    "\n"
    "  -o, --out FILE   write FILE (replaced whole or not at all) instead of\n"
    "                   standard output\n"
    "  --encoding E     utf8 (with a byte-order mark), cp932 (the ANSI code page),\n"
    "                   utf16le or utf16be (with a mark); by default utf8 when\n"
    "                   MojiCode is true, else cp932, or utf16le when a text\n"
    "                   holds a character that cp932 cannot write\n"
    "\n"
    "Exit status: 0 written, 2 wrong usage or a JSON that does not read as a\n"
    "state, 3 the file could not be written.\n";

// The state to write, read from the JSON.
struct State {
  TJGdata g;  // environment, tables, current values (public fields)
  jw::TJwwWorkState w{};
  bool haveWorking = false;  // else the records leave what they leave
  std::vector<jw::TJwwEntNo> order;
  std::vector<jw::TJwwEntLine> line;
  std::vector<jw::TJwwEntCircle> circ;
  std::vector<jw::TJwwEntArc> arc;
  std::vector<jw::TJwwEntText> text;
  std::vector<jw::TJwwEntPnt> pnt;
  std::vector<jw::TJwwEntMark> mark;
  std::vector<jw::TJwwEntDim> dim;
  std::vector<jw::TJwwEntBlk> blk;
  std::vector<jw::TJwwEntSld2> sld2;
  std::vector<jw::TJwwEntSld3> sld3;
  std::vector<jw::TJwwEntSld4> sld4;
  std::vector<jw::TJwwEntSldC> sldC, sldE;
  std::vector<jw::TJwwEntSldD> sldO, sldG;
  jw::TJwwEntLine sun{};
};

// ---- reading the JSON ----

constexpr jw::TJwwEntAttr kFreshAttr{0, 0, 0, 1, 1, 0, 0};

class Reader {
 public:
  std::string why;

  bool Number(const JsonValue& v, double& out, std::string_view what) {
    if (v.kind == JsonValue::Kind::Number) {
      const char* b = v.number.data();
      const char* e = b + v.number.size();
      if (const auto r = std::from_chars(b, e, out); r.ec == std::errc() && r.ptr == e) return true;
    }
    return Wrong(what, "a number");
  }
  bool Int(const JsonValue& v, int32_t& out, std::string_view what) {
    if (v.kind == JsonValue::Kind::Number) {
      const char* b = v.number.data();
      const char* e = b + v.number.size();
      if (const auto r = std::from_chars(b, e, out); r.ec == std::errc() && r.ptr == e) return true;
    }
    return Wrong(what, "a 32-bit integer");
  }
  bool Bool(const JsonValue& v, bool& out, std::string_view what) {
    if (v.kind != JsonValue::Kind::Bool) return Wrong(what, "true or false");
    out = v.b;
    return true;
  }
  bool Text(const JsonValue& v, std::u16string& out, std::string_view what) {
    if (v.kind != JsonValue::Kind::String) return Wrong(what, "a string");
    out = v.text;
    return true;
  }

  // The entries of a table: an array from index first on, or (as brief
  // prints it) an object keyed by index. each(index, value).
  template <class Each>
  bool Table(const JsonValue& v, int32_t first, int32_t size, std::string_view what, Each&& each) {
    if (v.kind == JsonValue::Kind::Array) {
      if (v.items.size() > static_cast<std::size_t>(size)) return Wrong(what, "at most " + std::to_string(size) + " entries");
      for (std::size_t i = 0; i < v.items.size(); ++i)
        if (!each(first + static_cast<int32_t>(i), v.items[i])) return false;
      return true;
    }
    if (v.kind != JsonValue::Kind::Object) return Wrong(what, "an array or an object keyed by index");
    for (const auto& [key, item] : v.members) {
      int32_t index = 0;
      const auto r = std::from_chars(key.data(), key.data() + key.size(), index);
      if (r.ec != std::errc() || r.ptr != key.data() + key.size() || index < first || index >= first + size)
        return Wrong(std::string(what) + " key '" + key + "'", "an index from " + std::to_string(first) + " to " +
                                                                  std::to_string(first + size - 1));
      if (!each(index, item)) return false;
    }
    return true;
  }

  // The members of an object: one(key, value) for each, in any order.
  template <class One>
  bool Members(const JsonValue& v, std::string_view what, One&& one) {
    if (v.kind != JsonValue::Kind::Object) return Wrong(what, "an object");
    for (const auto& [key, item] : v.members)
      if (!one(key, item)) return false;
    return true;
  }

  bool Attr(const JsonValue& v, jw::TJwwEntAttr& a, std::string_view what) {
    return Members(v, what, [&](const std::string& k, const JsonValue& x) {
      int32_t* f = k == "IPNo" ? &a.IPNo : k == "LGrp" ? &a.LGrp : k == "Lay" ? &a.Lay : k == "Col" ? &a.Col
                 : k == "Ltp" ? &a.Ltp : k == "Wid" ? &a.Wid : k == "Attr" ? &a.Attr : nullptr;
      if (f == nullptr) return Unknown(what, k);
      return Int(x, *f, k);
    });
  }

  // One entity: its attributes and its named fields (ints, reals, texts).
  struct Slot {
    const char* key;
    int32_t* i = nullptr;
    double* r = nullptr;
    std::u16string* t = nullptr;
  };
  bool Entity(const JsonValue& v, jw::TJwwEntAttr* att, std::initializer_list<Slot> slots, std::string_view what) {
    return Members(v, what, [&](const std::string& k, const JsonValue& x) {
      if (k == "att" && att) return Attr(x, *att, what);
      for (const Slot& s : slots) {
        if (k != s.key) continue;
        if (s.i) return Int(x, *s.i, k);
        if (s.r) return Number(x, *s.r, k);
        return Text(x, *s.t, k);
      }
      return Unknown(what, k);
    });
  }

  bool Line(const JsonValue& v, jw::TJwwEntLine& e, std::string_view what) {
    return Entity(v, &e.att, {{"CrvNo", &e.CrvNo}, {"x1", nullptr, &e.x1}, {"y1", nullptr, &e.y1},
                              {"x2", nullptr, &e.x2}, {"y2", nullptr, &e.y2}}, what);
  }
  bool TextEnt(const JsonValue& v, jw::TJwwEntText& e, std::string_view what) {
    return Entity(v, &e.att, {{"no", &e.no}, {"cc", &e.cc}, {"cn", &e.cn}, {"mw", nullptr, &e.mw},
                              {"mh", nullptr, &e.mh}, {"md", nullptr, &e.md}, {"x1", nullptr, &e.x1},
                              {"y1", nullptr, &e.y1}, {"x2", nullptr, &e.x2}, {"y2", nullptr, &e.y2},
                              {"fo", nullptr, nullptr, &e.fo}, {"st", nullptr, nullptr, &e.st}}, what);
  }

  template <class T, class One>
  bool List(const JsonValue& v, std::vector<T>& out, std::string_view what, One&& one) {
    if (v.kind != JsonValue::Kind::Array) return Wrong(what, "an array");
    out.resize(v.items.size());
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      // What a hand-written entity leaves out has a fresh object's working value.
      if constexpr (requires { out[i].att; }) out[i].att = kFreshAttr;
      if (!one(v.items[i], out[i])) return false;
    }
    return true;
  }

  bool Wrong(std::string_view what, std::string_view expected) {
    why = std::string(what) + ": expected " + std::string(expected);
    return false;
  }
  bool Unknown(std::string_view what, std::string_view key) {
    why = std::string(what) + ": unknown key '" + std::string(key) + "'";
    return false;
  }
};

bool ReadState(const JsonValue& doc, State& s, std::string& why) {
  Reader r;
  s.w = s.g.WorkState();
  s.sun = s.g.EntSunLine;
  TJGdata& g = s.g;
  const bool ok = r.Members(doc, "the document", [&](const std::string& key, const JsonValue& v) -> bool {
    for (const PublicField& f : PublicFields()) {
      if (key != f.name || f.kind == 0) continue;
      switch (f.kind) {
        case 'b': return r.Bool(v, g.*f.b, key);
        case 'i': return r.Int(v, g.*f.i, key);
        case 'r': return r.Number(v, g.*f.r, key);
        default: return r.Text(v, g.*f.t, key);
      }
    }
    if (key == "LGrpScale")
      return r.Table(v, 0, 16, key, [&](int32_t i, const JsonValue& x) { return r.Number(x, g.LGrpScale[static_cast<std::size_t>(i)], key); });
    if (key == "Mojisyu")
      return r.Table(v, 1, 10, key, [&](int32_t i, const JsonValue& x) {
        jw::TJwwMojisyu& m = g.Mojisyu[static_cast<std::size_t>(i)];
        return r.Members(x, key, [&](const std::string& k, const JsonValue& y) {
          if (k == "C") return r.Int(y, m.C, k);
          double* d = k == "W" ? &m.W : k == "H" ? &m.H : k == "D" ? &m.D : nullptr;
          return d ? r.Number(y, *d, k) : r.Unknown(key, k);
        });
      });
    if (key == "RGB")
      return r.Table(v, 1, 356, key, [&](int32_t i, const JsonValue& x) { return r.Int(x, g.RGB[static_cast<std::size_t>(i)], key); });
    if (key == "IPoints")
      return r.Table(v, 0, 100, key, [&](int32_t i, const JsonValue& x) {
        jw::TJwwIndPoint& p = g.IPoints[i];
        return r.Members(x, key, [&](const std::string& k, const JsonValue& y) {
          if (k == "flg") return r.Bool(y, p.flg, k);
          if (k == "sta") return r.Int(y, p.sta, k);
          if (k == "x") return r.Number(y, p.x, k);
          if (k == "y") return r.Number(y, p.y, k);
          return r.Unknown(key, k);
        });
      });
    if (key == "LGrpStat" || key == "LayStat") {
      auto& arr = key == "LGrpStat" ? g.LGrpStat : g.LayStat;
      return r.Table(v, 0, arr.Length(), key, [&](int32_t i, const JsonValue& x) { return r.Int(x, arr[i], key); });
    }
    if (key == "LGrpName" || key == "LayName") {
      auto& arr = key == "LGrpName" ? g.LGrpName : g.LayName;
      return r.Table(v, 0, arr.Length(), key, [&](int32_t i, const JsonValue& x) { return r.Text(x, arr[i], key); });
    }
    if (key == "EntNo")
      return r.List(v, s.order, key, [&](const JsonValue& x, jw::TJwwEntNo& e) {
        return r.Entity(x, nullptr, {{"yn", &e.yn}, {"no", &e.no}}, key);
      });
    if (key == "EntSunLine") return r.Line(v, s.sun, key);
    if (key == "EntLine") return r.List(v, s.line, key, [&](const JsonValue& x, auto& e) { return r.Line(x, e, key); });
    if (key == "EntCirc")
      return r.List(v, s.circ, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"cx", nullptr, &e.cx}, {"cy", nullptr, &e.cy}, {"cr", nullptr, &e.cr}}, key);
      });
    if (key == "EntArc")
      return r.List(v, s.arc, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"cx", nullptr, &e.cx}, {"cy", nullptr, &e.cy}, {"cr", nullptr, &e.cr},
                                    {"sa", nullptr, &e.sa}, {"ea", nullptr, &e.ea}, {"he", nullptr, &e.he},
                                    {"ka", nullptr, &e.ka}}, key);
      });
    if (key == "EntText") return r.List(v, s.text, key, [&](const JsonValue& x, auto& e) { return r.TextEnt(x, e, key); });
    if (key == "EntPnt")
      return r.List(v, s.pnt, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"px", nullptr, &e.px}, {"py", nullptr, &e.py}}, key);
      });
    if (key == "EntMark")
      return r.List(v, s.mark, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"px", nullptr, &e.px}, {"py", nullptr, &e.py}, {"bai", nullptr, &e.bai},
                                    {"ang", nullptr, &e.ang}, {"cod", &e.cod}}, key);
      });
    if (key == "EntDim")
      return r.List(v, s.dim, key, [&](const JsonValue& x, jw::TJwwEntDim& e) {
        return r.Members(x, key, [&](const std::string& k, const JsonValue& y) {
          if (k == "att") return r.Attr(y, e.att, key);
          if (k == "lin") return r.Line(y, e.lin, key);
          if (k == "txt") return r.TextEnt(y, e.txt, key);
          return r.Unknown(key, k);
        });
      });
    if (key == "EntBlk")
      return r.List(v, s.blk, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"px", nullptr, &e.px}, {"py", nullptr, &e.py}, {"nam", nullptr, nullptr, &e.nam}}, key);
      });
    if (key == "EntSld2")
      return r.List(v, s.sld2, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"Color", &e.Color}, {"x1", nullptr, &e.x1}, {"y1", nullptr, &e.y1},
                                    {"x2", nullptr, &e.x2}, {"y2", nullptr, &e.y2}}, key);
      });
    if (key == "EntSld3")
      return r.List(v, s.sld3, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"Color", &e.Color}, {"x1", nullptr, &e.x1}, {"y1", nullptr, &e.y1},
                                    {"x2", nullptr, &e.x2}, {"y2", nullptr, &e.y2}, {"x3", nullptr, &e.x3},
                                    {"y3", nullptr, &e.y3}}, key);
      });
    if (key == "EntSld4")
      return r.List(v, s.sld4, key, [&](const JsonValue& x, auto& e) {
        return r.Entity(x, &e.att, {{"Color", &e.Color}, {"x1", nullptr, &e.x1}, {"y1", nullptr, &e.y1},
                                    {"x2", nullptr, &e.x2}, {"y2", nullptr, &e.y2}, {"x3", nullptr, &e.x3},
                                    {"y3", nullptr, &e.y3}, {"x4", nullptr, &e.x4}, {"y4", nullptr, &e.y4}}, key);
      });
    if (key == "EntSldC" || key == "EntSldE")
      return r.List(v, key == "EntSldC" ? s.sldC : s.sldE, key, [&](const JsonValue& x, jw::TJwwEntSldC& e) {
        return r.Entity(x, &e.att, {{"Color", &e.Color}, {"cx", nullptr, &e.cx}, {"cy", nullptr, &e.cy},
                                    {"cr", nullptr, &e.cr}, {"he", nullptr, &e.he}, {"ka", nullptr, &e.ka},
                                    {"sa", nullptr, &e.sa}, {"da", nullptr, &e.da}, {"fl", &e.fl}}, key);
      });
    if (key == "EntSldO" || key == "EntSldG")
      return r.List(v, key == "EntSldO" ? s.sldO : s.sldG, key, [&](const JsonValue& x, jw::TJwwEntSldD& e) {
        return r.Entity(x, &e.att, {{"Color", &e.Color}, {"cx", nullptr, &e.cx}, {"cy", nullptr, &e.cy},
                                    {"cr", nullptr, &e.cr}, {"he", nullptr, &e.he}, {"ka", nullptr, &e.ka},
                                    {"sa", nullptr, &e.sa}, {"da", nullptr, &e.da}, {"ri", nullptr, &e.ri}}, key);
      });
    if (key == "working") {
      s.haveWorking = true;
      jw::TJwwWorkState& w = s.w;
      return r.Members(v, key, [&](const std::string& k, const JsonValue& x) -> bool {
        struct B { const char* n; bool* p; };
        struct I { const char* n; int32_t* p; };
        struct D { const char* n; double* p; };
        for (const B& b : {B{"w_FlgLGrp", &w.FlgLGrp}, B{"w_FlgLay", &w.FlgLay}, B{"w_FlgCol", &w.FlgCol},
                           B{"w_FlgLtp", &w.FlgLtp}, B{"w_FlgWid", &w.FlgWid}, B{"w_FlgMjs", &w.FlgMjs},
                           B{"w_FlgMbs", &w.FlgMbs}, B{"w_FlgFont", &w.FlgFont}, B{"w_FlgPCol", &w.FlgPCol},
                           B{"w_FlgSCol", &w.FlgSCol}, B{"w_CrvFl", &w.CrvFl}, B{"w_DimFl", &w.DimFl}})
          if (k == b.n) return r.Bool(x, *b.p, k);
        for (const I& i : {I{"w_IPNo", &w.IPNo}, I{"w_LGrp", &w.LGrp}, I{"w_Lay", &w.Lay}, I{"w_Col", &w.Col},
                           I{"w_Ltp", &w.Ltp}, I{"w_Wid", &w.Wid}, I{"w_Mjs", &w.Mjs}, I{"w_MjsC", &w.MjsC},
                           I{"w_Mbs", &w.Mbs}, I{"w_Attr", &w.Attr}, I{"w_CrvNo", &w.CrvNo}, I{"w_PtCol", &w.PtCol},
                           I{"w_SlCol", &w.SlCol}})
          if (k == i.n) return r.Int(x, *i.p, k);
        for (const D& d : {D{"w_MjsW", &w.MjsW}, D{"w_MjsH", &w.MjsH}, D{"w_MjsD", &w.MjsD}})
          if (k == d.n) return r.Number(x, *d.p, k);
        if (k == "w_Font") return r.Text(x, w.Font, k);
        return r.Unknown(key, k);
      });
    }
    // Counts and the buffer follow from the rest.
    if (key.size() > 4 && key.starts_with("Ent") && key.ends_with("N")) return true;
    if (key == "t_MemN" || key == "t_PLineN" || key == "aCol" || key == "aSCol") return true;
    return r.Unknown("the document", key);
  });
  if (!ok) why = r.why;
  return ok;
}

// ---- writing the records ----

std::u16string Num(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return jw::Utf8ToUtf16(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}
std::u16string Dec(int32_t v) { return jw::Utf8ToUtf16(std::to_string(v)); }
std::u16string HexDigit(int32_t v) { return std::u16string(1, u"0123456789ABCDEF"[v & 15]); }

// The reader's working state as the records written so far leave it.
struct Writer {
  std::vector<std::u16string> out;
  jw::TJwwWorkState w{};
  jw::TJwwEntLine sun{};
  const State& s;

  explicit Writer(const State& st) : s(st) {
    const TJGdata fresh;
    w = fresh.WorkState();
    sun = fresh.EntSunLine;
  }

  void Put(std::u16string line) { out.push_back(std::move(line)); }

  // Layer records leave an open curve; the attribute records close it.
  void LGrp(int32_t v) { Put(u"lg" + HexDigit(v)), w.LGrp = v, w.CrvFl = false; }
  void Lay(int32_t v) { Put(u"ly" + HexDigit(v)), w.Lay = v, w.CrvFl = false; }
  void Col(int32_t v) { Put(u"lc" + Dec(v)), w.Col = v, w.CrvFl = false; }
  void SCol(int32_t v) { Put(u"lc10 " + Dec(v)), w.Col = 10, w.SlCol = v, w.CrvFl = false; }
  void Ltp(int32_t v) { Put(u"lt" + Dec(v)), w.Ltp = v, w.CrvFl = false; }
  void Wid(int32_t v) { Put(u"lw" + Dec(v)), w.Wid = v, w.CrvFl = false; }
  void PCol(int32_t v) { Put(u"pn" + Dec(v)), w.PtCol = v, w.CrvFl = false; }
  void Mbs(int32_t v) { Put(u"cc" + Dec(v)), w.Mbs = v, w.CrvFl = false; }
  void Font(const std::u16string& f) { Put(u"cn\"$" + f), w.Font = f, w.CrvFl = false; }
  void FreeStyle(double mw, double mh, double md, int32_t c) {
    Put(u"cn0 " + Num(mw) + u" " + Num(mh) + u" " + Num(md) + u" " + Dec(c));
    w.Mjs = 0, w.MjsW = mw, w.MjsH = mh, w.MjsD = md, w.MjsC = c, w.CrvFl = false;
  }
  void Style(int32_t v) { Put(u"cn" + Dec(v)), w.Mjs = v, w.CrvFl = false; }

  // The host's current values: the first record of each kind that was read.
  void Current() {
    const TJGdata& g = s.g;
    // A state written by hand may give a current value and not the flag.
    const TJGdata fresh;
    if (!s.w.FlgLGrp || g.CurLGrp != fresh.CurLGrp) LGrp(g.CurLGrp);
    if (!s.w.FlgLay || g.CurLay != fresh.CurLay) Lay(g.CurLay);
    if (!s.w.FlgCol || g.CurCol != fresh.CurCol) Col(g.CurCol);
    if (!s.w.FlgLtp || g.CurLtp != fresh.CurLtp) Ltp(g.CurLtp);
    if (!s.w.FlgWid || g.WidF) Wid(g.CurWid);
    if (!s.w.FlgMjs || g.CurMjs != fresh.CurMjs) {
      if (g.CurMjs == 0) FreeStyle(g.CurMjsW, g.CurMjsH, g.CurMjsD, g.CurMjsC);
      else Style(g.CurMjs);
    }
    if (!g.CurFont.empty()) Font(g.CurFont);
  }

  void Header() {
    const TJGdata& g = s.g;
    const TJGdata fresh;
    if (!g.ZumenFile.empty()) Put(u"file=" + g.ZumenFile);
    if (g.Jikukaku != fresh.Jikukaku) Put(u"hk " + Num(g.Jikukaku));
    if (g.LGrpScale != fresh.LGrpScale) {
      std::u16string l = u"hs";
      for (const double v : g.LGrpScale) l += u" " + Num(v);
      Put(l);
    }
    if (g.ZumenXsize != fresh.ZumenXsize || g.ZumenYsize != fresh.ZumenYsize)
      Put(u"hzs " + Num(g.ZumenXsize) + u" " + Num(g.ZumenYsize));
    const char16_t* keys[] = {u"hcw", u"hch", u"hcd", u"hcc"};
    for (int k = 0; k < 4; ++k) {
      std::u16string l = keys[k];
      bool differs = false;
      for (std::size_t n = 1; n <= 10; ++n) {
        const jw::TJwwMojisyu& m = g.Mojisyu[n];
        const jw::TJwwMojisyu& f = fresh.Mojisyu[n];
        const double v = k == 0 ? m.W : k == 1 ? m.H : k == 2 ? m.D : 0;
        differs |= k == 0 ? m.W != f.W : k == 1 ? m.H != f.H : k == 2 ? m.D != f.D : m.C != f.C;
        l += u" " + (k == 3 ? Dec(m.C) : Num(v));
      }
      if (differs) Put(l);
    }
    if (g.Zusun) Put(u"bz");
    if (g.AreaX1 != 0 || g.AreaY1 != 0 || g.AreaX2 != 0 || g.AreaY2 != 0)
      Put(u"hn " + Num(g.AreaX1) + u" " + Num(g.AreaY1) + u" " + Num(g.AreaX2) + u" " + Num(g.AreaY2));
    std::size_t last = 0;
    for (std::size_t k = 1; k < g.RGB.size(); ++k)
      if (g.RGB[k] != 0) last = k;
    if (last > 0) {
      std::u16string l = u"hrgb";
      for (std::size_t k = 1; k <= std::max<std::size_t>(last, 8); ++k) l += u" " + Dec(g.RGB[k]);
      Put(l);
    }
  }

  // The layer tables: each group with a state or name, then its layers.
  void Layers() {
    const TJGdata& g = s.g;
    for (int32_t grp = 0; grp < 16; ++grp) {
      bool used = g.LGrpStat[grp] != 0 || !g.LGrpName[grp].empty();
      for (int32_t l = 0; l < 16; ++l) used |= g.LayStat[grp * 16 + l] != 0 || !g.LayName[grp * 16 + l].empty();
      if (!used) continue;
      Put(u"lg" + HexDigit(grp) + (g.LGrpStat[grp] != 0 ? u" " + Dec(g.LGrpStat[grp]) : u""));
      w.LGrp = grp, w.CrvFl = false;
      // A quote keeps the name's blanks as they are.
      if (!g.LGrpName[grp].empty()) Put(u"lgn\"" + g.LGrpName[grp]);
      for (int32_t l = 0; l < 16; ++l) {
        const int32_t k = grp * 16 + l;
        if (g.LayStat[k] == 0 && g.LayName[k].empty()) continue;
        Put(u"ly" + HexDigit(l) + (g.LayStat[k] != 0 ? u" " + Dec(g.LayStat[k]) : u""));
        w.Lay = l, w.CrvFl = false;
        if (!g.LayName[k].empty()) Put(u"lyn\"" + g.LayName[k]);
      }
    }
  }

  void Points() {
    const TJGdata& g = s.g;
    static constexpr const char16_t* kSuffix[] = {u"", u"-", u"ln", u"ci", u"ch"};
    int32_t written = 0;
    std::u16string lastLine;
    for (int32_t n = 1; n < g.IPoints.Length(); ++n) {
      const jw::TJwwIndPoint& p = g.IPoints[n];
      if (!p.flg) continue;
      const int32_t sta = p.sta >= 0 && p.sta <= 4 ? p.sta : 0;
      lastLine = u"hp" + Dec(n) + kSuffix[sta] + u" " + Num(p.x) + u" " + Num(p.y);
      Put(lastLine);
      ++written;
    }
    // A point the host sent twice counts twice.
    for (; written < g.IPointN && !lastLine.empty(); ++written) Put(lastLine);
  }

  // The attributes an entity takes from the working state.
  void Attributes(const jw::TJwwEntAttr& a, bool colour = true) {
    if (a.LGrp != w.LGrp) LGrp(a.LGrp);
    if (a.Lay != w.Lay) Lay(a.Lay);
    if (colour && a.Col != w.Col) Col(a.Col);
    if (a.Ltp != w.Ltp) Ltp(a.Ltp);
    if (a.Wid != w.Wid) Wid(a.Wid);
  }
  // The bits and the stamp, just before the entity: they keep a curve open.
  void Marks(const jw::TJwwEntAttr& a) {
    static constexpr const char16_t* kBits[] = {u"z1", u"z2", u"z3", u"z4", u"z5"};
    for (int b = 0; b < 5; ++b)
      if ((a.Attr & (1 << b)) != 0 && (w.Attr & (1 << b)) == 0) Put(kBits[b]);
    w.Attr |= a.Attr;
    if (a.IPNo != w.IPNo) Put(u"hhp" + Dec(a.IPNo)), w.IPNo = a.IPNo;
  }
  void EndEntity(bool keepBrackets) {
    w.Attr = 0, w.IPNo = 0;
    if (!keepBrackets) w.CrvFl = false, w.DimFl = false;
  }
  void SolidColour(const jw::TJwwEntAttr& a, int32_t color) {
    Attributes(a, false);
    if (color != w.SlCol) SCol(color);
    if (a.Col != w.Col) Col(a.Col);
  }
  void TextStyle(const jw::TJwwEntText& t) {
    if (t.cn < 1 || t.cn > 10) {
      if (t.mw != w.MjsW || t.mh != w.MjsH || t.md != w.MjsD || t.att.Col != w.MjsC) FreeStyle(t.mw, t.mh, t.md, t.att.Col);
    }
    if (t.cn != w.Mjs) Style(t.cn);
    if (t.cc != w.Mbs) Mbs(t.cc);
    if (t.fo != w.Font) Font(t.fo);
  }
  void TextRecord(std::u16string_view key, const jw::TJwwEntText& t) {
    Put(std::u16string(key) + u" " + Num(t.x1) + u" " + Num(t.y1) + u" " + Num(t.x2) + u" " + Num(t.y2) + u" \"" + t.st);
  }
  void CloseBrackets() {
    if (w.CrvFl || w.DimFl) Put(u"#"), w.CrvFl = false, w.DimFl = false;
  }

  void LineEntity(const jw::TJwwEntLine& e) {
    Attributes(e.att);
    if (e.CrvNo == 0) {
      CloseBrackets();
    } else if (!(w.CrvFl && w.CrvNo == e.CrvNo)) {
      // Curves are numbered as they open: an empty one takes a number too.
      while (w.CrvNo < e.CrvNo) Put(u"pl"), ++w.CrvNo, w.CrvFl = true, w.DimFl = false;
    }
    Marks(e.att);
    Put(Num(e.x1) + u" " + Num(e.y1) + u" " + Num(e.x2) + u" " + Num(e.y2));
    EndEntity(true);
  }

  // The pending line of a dimension: msg, then the line.
  void SunLine(const jw::TJwwEntLine& l) {
    Attributes(l.att);
    Put(u"msg"), w.DimFl = true, w.CrvFl = false;
    Marks(l.att);
    Put(Num(l.x1) + u" " + Num(l.y1) + u" " + Num(l.x2) + u" " + Num(l.y2));
    sun = l;
    sun.CrvNo = 0;
    EndEntity(true);
  }

  bool Entity(const jw::TJwwEntNo& no, std::string& why) {
    const auto at = [&](const auto& v) -> const auto* {
      return no.no >= 0 && static_cast<std::size_t>(no.no) < v.size() ? &v[static_cast<std::size_t>(no.no)] : nullptr;
    };
    const auto missing = [&] {
      why = "EntNo names entity " + std::to_string(no.no) + " of kind " + std::to_string(no.yn) + ", which is not there";
      return false;
    };
    switch (no.yn) {
      case jw::kEntLine: {
        const auto* e = at(s.line);
        if (!e) return missing();
        LineEntity(*e);
        return true;
      }
      case jw::kEntDim: {
        const auto* e = at(s.dim);
        if (!e) return missing();
        SunLine(e->lin);
        Attributes(e->att);
        TextStyle(e->txt);
        Marks(e->att);
        TextRecord(u"cs", e->txt);
        EndEntity(false);
        return true;
      }
      case jw::kEntText: {
        const auto* e = at(s.text);
        if (!e) return missing();
        Attributes(e->att, false);
        CloseBrackets();
        TextStyle(*e);
        Marks(e->att);
        static constexpr const char16_t* kKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
        TextRecord(e->no >= 0 && e->no <= 9 ? kKeys[e->no] : kKeys[0], *e);
        EndEntity(false);
        return true;
      }
      default: break;
    }
    // The rest: attributes, then one record.
    const auto simple = [&](const jw::TJwwEntAttr& a, std::u16string line, bool point) {
      Attributes(a, !point);
      if (point && a.Col != w.PtCol) PCol(a.Col);
      CloseBrackets();
      Marks(a);
      Put(std::move(line));
      EndEntity(false);
    };
    const auto solid = [&](const jw::TJwwEntAttr& a, int32_t color, std::u16string line) {
      SolidColour(a, color);
      CloseBrackets();
      Marks(a);
      Put(std::move(line));
      EndEntity(false);
    };
    const auto nums = [](std::initializer_list<double> vs) {
      std::u16string l;
      for (const double v : vs) l += u" " + Num(v);
      return l;
    };
    switch (no.yn) {
      case jw::kEntCirc: {
        const auto* e = at(s.circ);
        if (!e) return missing();
        simple(e->att, u"ci" + nums({e->cx, e->cy, e->cr}), false);
        return true;
      }
      case jw::kEntArc: {
        const auto* e = at(s.arc);
        if (!e) return missing();
        simple(e->att, u"ci" + nums({e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka}), false);
        return true;
      }
      case jw::kEntPnt: {
        const auto* e = at(s.pnt);
        if (!e) return missing();
        simple(e->att, u"pt" + nums({e->px, e->py}), true);
        return true;
      }
      case jw::kEntMark: {
        const auto* e = at(s.mark);
        if (!e) return missing();
        simple(e->att, u"pt" + nums({e->px, e->py, e->bai, e->ang}) + u" " + Dec(e->cod), true);
        return true;
      }
      case jw::kEntBlk: {
        const auto* e = at(s.blk);
        if (!e) return missing();
        simple(e->att, u"BL" + nums({e->px, e->py}) + u" \"" + e->nam, false);
        return true;
      }
      case jw::kEntSld2: {
        const auto* e = at(s.sld2);
        if (!e) return missing();
        solid(e->att, e->Color, u"sl" + nums({e->x1, e->y1, e->x2, e->y2}));
        return true;
      }
      case jw::kEntSld3: {
        const auto* e = at(s.sld3);
        if (!e) return missing();
        // Three points of which two neighbours coincide read as two; written
        // with the first point again as a fourth, they read as these three.
        const auto same = [](double ax, double ay, double bx, double by) {
          return std::fabs(ax - bx) <= 1e-12 && std::fabs(ay - by) <= 1e-12;
        };
        const bool reduces = same(e->x1, e->y1, e->x2, e->y2) || same(e->x2, e->y2, e->x3, e->y3);
        solid(e->att, e->Color,
              u"sl" + nums({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3}) + (reduces ? nums({e->x1, e->y1}) : u""));
        return true;
      }
      case jw::kEntSld4: {
        const auto* e = at(s.sld4);
        if (!e) return missing();
        solid(e->att, e->Color, u"sl" + nums({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4}));
        return true;
      }
      case jw::kEntSldC:
      case jw::kEntSldE: {
        const auto* e = at(no.yn == jw::kEntSldC ? s.sldC : s.sldE);
        if (!e) return missing();
        solid(e->att, e->Color,
              (no.yn == jw::kEntSldC ? u"sc" : u"se") + nums({e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da}) + u" " +
                  Dec(e->fl));
        return true;
      }
      case jw::kEntSldO:
      case jw::kEntSldG: {
        const auto* e = at(no.yn == jw::kEntSldO ? s.sldO : s.sldG);
        if (!e) return missing();
        solid(e->att, e->Color,
              (no.yn == jw::kEntSldO ? u"so" : u"sg") + nums({e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri}));
        return true;
      }
      default:
        why = "EntNo holds the unknown kind " + std::to_string(no.yn);
        return false;
    }
  }

  static bool SameLine(const jw::TJwwEntLine& a, const jw::TJwwEntLine& b) {
    return a.att.IPNo == b.att.IPNo && a.att.LGrp == b.att.LGrp && a.att.Lay == b.att.Lay && a.att.Col == b.att.Col &&
           a.att.Ltp == b.att.Ltp && a.att.Wid == b.att.Wid && a.att.Attr == b.att.Attr && a.CrvNo == b.CrvNo &&
           a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
  }

  // The working state as the last records left it.
  void Working() {
    const jw::TJwwWorkState& t = s.w;
    if (!SameLine(sun, s.sun)) SunLine(s.sun);
    if (t.LGrp != w.LGrp) LGrp(t.LGrp);
    if (t.Lay != w.Lay) Lay(t.Lay);
    if (t.SlCol != w.SlCol) SCol(t.SlCol);
    if (t.Col != w.Col) Col(t.Col);
    if (t.Ltp != w.Ltp) Ltp(t.Ltp);
    if (t.Wid != w.Wid) Wid(t.Wid);
    if (t.MjsW != w.MjsW || t.MjsH != w.MjsH || t.MjsD != w.MjsD || t.MjsC != w.MjsC) FreeStyle(t.MjsW, t.MjsH, t.MjsD, t.MjsC);
    if (t.Mjs != w.Mjs) Style(t.Mjs);
    if (t.Mbs != w.Mbs) Mbs(t.Mbs);
    if (t.Font != w.Font) Font(t.Font);
    if (t.PtCol != w.PtCol) PCol(t.PtCol);
    while (w.CrvNo < t.CrvNo) Put(u"pl"), ++w.CrvNo, w.CrvFl = true, w.DimFl = false;
    if ((w.CrvFl && !t.CrvFl) || (w.DimFl && !t.DimFl)) CloseBrackets();
    if (t.DimFl && !w.DimFl) Put(u"msg"), w.DimFl = true, w.CrvFl = false;
    jw::TJwwEntAttr marks{};
    marks.Attr = t.Attr, marks.IPNo = t.IPNo;
    Marks(marks);
  }
};

std::string Encode(const std::vector<std::u16string>& lines, const std::string& encoding) {
  if (encoding == "utf8" || encoding == "cp932") return jw::EncodeLines(lines, encoding == "utf8");
  const bool be = encoding == "utf16be";
  std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char16_t c) {
    const auto hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += be ? hi : lo;
    out += be ? lo : hi;
  };
  for (const std::u16string& l : lines) {
    for (const char16_t c : l) unit(c);
    unit(u'\r');
    unit(u'\n');
  }
  return out;
}

}  // namespace

int HostfileCommand(const Args& args) {
  std::string in, out, encoding;
  bool haveIn = false, haveOut = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitDone;
    }
    const auto usage = [&](const std::string& why) { return Fail("hostfile", "", why, kExitRefused, std::string("\n") + kHelp); };
    if (a == "-o" || a == "--out" || a == "--encoding") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--encoding") {
        if (!encoding.empty()) return usage("--encoding given twice");
        if (v != "utf8" && v != "cp932" && v != "utf16le" && v != "utf16be")
          return usage("--encoding is utf8, cp932, utf16le or utf16be, not '" + v + "'");
        encoding = v;
      } else {
        if (haveOut) return usage("the output is given twice");
        out = v;
        haveOut = true;
      }
      continue;
    }
    if (haveIn || a.empty() || (a[0] == '-' && a != "-")) return usage("expected one JSON file, not '" + a + "'");
    in = a;
    haveIn = true;
  }
  if (!haveIn) return Fail("hostfile", "", "expected one JSON file", kExitRefused, std::string("\n") + kHelp);

  std::string text;
  const jw::ReadStatus st = in == "-" ? jw::ReadStandardInput(text) : jw::ReadFileBytes(jw::Utf8ToUtf16(in), text);
  if (st != jw::ReadStatus::Ok) return Fail("hostfile", in, ReadFailure(st), kExitRefused);
  JsonValue doc;
  std::string why;
  int64_t line = 0;
  if (!ParseJson(text, doc, why, line)) return Fail("hostfile", in + ":" + std::to_string(line), why, kExitRefused);
  State state;
  if (!ReadState(doc, state, why)) return Fail("hostfile", in, why, kExitRefused);

  Writer w(state);
  w.Header();
  w.Current();
  w.Layers();
  w.Points();
  for (const jw::TJwwEntNo& no : state.order)
    if (!w.Entity(no, why)) return Fail("hostfile", in, why, kExitRefused);
  if (state.haveWorking) w.Working();

  // A host file without a byte-order mark is in the ANSI code page; one that
  // holds what that cannot write (a byte that did not decode) goes as UTF-16,
  // which reads back the same and, like the code page, not as UTF-8.
  if (encoding.empty()) {
    encoding = state.g.MojiCode ? "utf8" : "cp932";
    for (const std::u16string& l : w.out) {
      if (encoding != "cp932") break;
      std::string bytes;
      jw::AppendAnsi(bytes, l);
      std::u16string back;
      jw::AppendDecoded(back, bytes, jw::TextEncoding::Ansi);
      if (back != l) encoding = "utf16le";
    }
  }
  const std::string bytes = Encode(w.out, encoding);
  if (haveOut) {
    if (!jw::WriteFileAtomic(jw::Utf8ToUtf16(out), bytes)) return Fail("hostfile", out, kWriteFailure, kExitNotWritten);
    return kExitDone;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    return Fail("hostfile", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
