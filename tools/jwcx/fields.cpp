#include "fields.h"

#include <algorithm>

#include "json.h"

namespace jwcx {
namespace {

using jw::TJGdata;

// A fresh object: what brief compares with.
const TJGdata& Fresh() {
  static const TJGdata fresh;
  return fresh;
}

void Attr(JsonWriter& j, const jw::TJwwEntAttr& a) {
  j.Key("att");
  j.BeginObject();
  j.Member("IPNo", a.IPNo);
  j.Member("LGrp", a.LGrp);
  j.Member("Lay", a.Lay);
  j.Member("Col", a.Col);
  j.Member("Ltp", a.Ltp);
  j.Member("Wid", a.Wid);
  j.Member("Attr", a.Attr);
  j.EndObject();
}

void Line(JsonWriter& j, const jw::TJwwEntLine& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("CrvNo", e.CrvNo);
  j.Member("x1", e.x1);
  j.Member("y1", e.y1);
  j.Member("x2", e.x2);
  j.Member("y2", e.y2);
  j.EndObject();
}

void Text(JsonWriter& j, const jw::TJwwEntText& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("no", e.no);
  j.Member("cc", e.cc);
  j.Member("cn", e.cn);
  j.Member("mw", e.mw);
  j.Member("mh", e.mh);
  j.Member("md", e.md);
  j.Member("x1", e.x1);
  j.Member("y1", e.y1);
  j.Member("x2", e.x2);
  j.Member("y2", e.y2);
  j.Member("fo", e.fo);
  j.Member("st", e.st);
  j.EndObject();
}

void Round(JsonWriter& j, const jw::TJwwEntSldC& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("Color", e.Color);
  j.Member("cx", e.cx);
  j.Member("cy", e.cy);
  j.Member("cr", e.cr);
  j.Member("he", e.he);
  j.Member("ka", e.ka);
  j.Member("sa", e.sa);
  j.Member("da", e.da);
  j.Member("fl", e.fl);
  j.EndObject();
}

void Ring(JsonWriter& j, const jw::TJwwEntSldD& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("Color", e.Color);
  j.Member("cx", e.cx);
  j.Member("cy", e.cy);
  j.Member("cr", e.cr);
  j.Member("he", e.he);
  j.Member("ka", e.ka);
  j.Member("sa", e.sa);
  j.Member("da", e.da);
  j.Member("ri", e.ri);
  j.EndObject();
}

void Circle(JsonWriter& j, const jw::TJwwEntCircle& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("cx", e.cx);
  j.Member("cy", e.cy);
  j.Member("cr", e.cr);
  j.EndObject();
}

void Arc(JsonWriter& j, const jw::TJwwEntArc& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("cx", e.cx);
  j.Member("cy", e.cy);
  j.Member("cr", e.cr);
  j.Member("sa", e.sa);
  j.Member("ea", e.ea);
  j.Member("he", e.he);
  j.Member("ka", e.ka);
  j.EndObject();
}

void Pnt(JsonWriter& j, const jw::TJwwEntPnt& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("px", e.px);
  j.Member("py", e.py);
  j.EndObject();
}

void Mark(JsonWriter& j, const jw::TJwwEntMark& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("px", e.px);
  j.Member("py", e.py);
  j.Member("bai", e.bai);
  j.Member("ang", e.ang);
  j.Member("cod", e.cod);
  j.EndObject();
}

void Dim(JsonWriter& j, const jw::TJwwEntDim& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Key("lin");
  Line(j, e.lin);
  j.Key("txt");
  Text(j, e.txt);
  j.EndObject();
}

void Blk(JsonWriter& j, const jw::TJwwEntBlk& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("px", e.px);
  j.Member("py", e.py);
  j.Member("nam", e.nam);
  j.EndObject();
}

void Sld2(JsonWriter& j, const jw::TJwwEntSld2& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("Color", e.Color);
  j.Member("x1", e.x1);
  j.Member("y1", e.y1);
  j.Member("x2", e.x2);
  j.Member("y2", e.y2);
  j.EndObject();
}

void Sld3(JsonWriter& j, const jw::TJwwEntSld3& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("Color", e.Color);
  j.Member("x1", e.x1);
  j.Member("y1", e.y1);
  j.Member("x2", e.x2);
  j.Member("y2", e.y2);
  j.Member("x3", e.x3);
  j.Member("y3", e.y3);
  j.EndObject();
}

void Sld4(JsonWriter& j, const jw::TJwwEntSld4& e) {
  j.BeginObject();
  Attr(j, e.att);
  j.Member("Color", e.Color);
  j.Member("x1", e.x1);
  j.Member("y1", e.y1);
  j.Member("x2", e.x2);
  j.Member("y2", e.y2);
  j.Member("x3", e.x3);
  j.Member("y3", e.y3);
  j.Member("x4", e.x4);
  j.Member("y4", e.y4);
  j.EndObject();
}

void EntNo(JsonWriter& j, const jw::TJwwEntNo& e) {
  j.BeginObject();
  j.Member("yn", e.yn);
  j.Member("no", e.no);
  j.EndObject();
}

// An array of entities: the first count entries.
template <class T, class Arr>
void Entities(JsonWriter& j, const Arr& arr, int32_t count, void (*one)(JsonWriter&, const T&)) {
  j.BeginArray();
  for (int32_t i = 0; i < count && i < arr.Length(); ++i) one(j, arr[i]);
  j.EndArray();
}

// A table indexed from 0: brief prints only the entries that differ from a
// fresh object's, as an object keyed by their index.
template <class Arr, class Put>
void Table(JsonWriter& j, const Arr& arr, const Arr& fresh, bool brief, Put&& put) {
  const auto at = [](const Arr& a, int32_t i) { return a[static_cast<std::size_t>(i)]; };
  const int32_t n = static_cast<int32_t>(std::size(arr));
  if (!brief) {
    j.BeginArray();
    for (int32_t i = 0; i < n; ++i) put(at(arr, i));
    j.EndArray();
    return;
  }
  j.BeginObject();
  for (int32_t i = 0; i < n; ++i) {
    if (i < static_cast<int32_t>(std::size(fresh)) && at(arr, i) == at(fresh, i)) continue;
    j.Key(std::to_string(i));
    put(at(arr, i));
  }
  j.EndObject();
}

// The growable tables (LGrpStat, names): Length() and operator[].
template <class Arr, class Put>
void Growable(JsonWriter& j, const Arr& arr, const Arr& fresh, bool brief, Put&& put) {
  if (!brief) {
    j.BeginArray();
    for (int32_t i = 0; i < arr.Length(); ++i) put(arr[i]);
    j.EndArray();
    return;
  }
  j.BeginObject();
  for (int32_t i = 0; i < arr.Length(); ++i) {
    if (i < fresh.Length() && arr[i] == fresh[i]) continue;
    j.Key(std::to_string(i));
    put(arr[i]);
  }
  j.EndObject();
}

template <class Arr>
bool SameGrowable(const Arr& a, const Arr& b) {
  if (a.Length() != b.Length()) return false;
  for (int32_t i = 0; i < a.Length(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

bool SameMojisyu(const jw::TJwwMojisyu& a, const jw::TJwwMojisyu& b) {
  return a.W == b.W && a.H == b.H && a.D == b.D && a.C == b.C;
}

bool SameLine(const jw::TJwwEntLine& a, const jw::TJwwEntLine& b) {
  return a.att.IPNo == b.att.IPNo && a.att.LGrp == b.att.LGrp && a.att.Lay == b.att.Lay && a.att.Col == b.att.Col &&
         a.att.Ltp == b.att.Ltp && a.att.Wid == b.att.Wid && a.att.Attr == b.att.Attr && a.CrvNo == b.CrvNo &&
         a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

void Working(JsonWriter& j, const TJGdata& g, bool brief) {
  const jw::TJwwWorkState w = g.WorkState();
  const jw::TJwwWorkState f = Fresh().WorkState();
  j.BeginObject();
  const auto member = [&](const char* key, const auto& v, const auto& fv) {
    if (brief && v == fv) return;
    j.Member(key, v);
  };
  member("w_FlgLGrp", w.FlgLGrp, f.FlgLGrp);
  member("w_FlgLay", w.FlgLay, f.FlgLay);
  member("w_FlgCol", w.FlgCol, f.FlgCol);
  member("w_FlgLtp", w.FlgLtp, f.FlgLtp);
  member("w_FlgWid", w.FlgWid, f.FlgWid);
  member("w_FlgMjs", w.FlgMjs, f.FlgMjs);
  member("w_FlgMbs", w.FlgMbs, f.FlgMbs);
  member("w_FlgFont", w.FlgFont, f.FlgFont);
  member("w_FlgPCol", w.FlgPCol, f.FlgPCol);
  member("w_FlgSCol", w.FlgSCol, f.FlgSCol);
  member("w_IPNo", w.IPNo, f.IPNo);
  member("w_LGrp", w.LGrp, f.LGrp);
  member("w_Lay", w.Lay, f.Lay);
  member("w_Col", w.Col, f.Col);
  member("w_Ltp", w.Ltp, f.Ltp);
  member("w_Wid", w.Wid, f.Wid);
  member("w_Mjs", w.Mjs, f.Mjs);
  member("w_MjsW", w.MjsW, f.MjsW);
  member("w_MjsH", w.MjsH, f.MjsH);
  member("w_MjsD", w.MjsD, f.MjsD);
  member("w_MjsC", w.MjsC, f.MjsC);
  member("w_Mbs", w.Mbs, f.Mbs);
  member("w_Font", w.Font, f.Font);
  member("w_Attr", w.Attr, f.Attr);
  member("w_CrvNo", w.CrvNo, f.CrvNo);
  member("w_CrvFl", w.CrvFl, f.CrvFl);
  member("w_DimFl", w.DimFl, f.DimFl);
  member("w_PtCol", w.PtCol, f.PtCol);
  member("w_SlCol", w.SlCol, f.SlCol);
  j.EndObject();
}

bool SameWork(const jw::TJwwWorkState& a, const jw::TJwwWorkState& b) {
  return a.FlgLGrp == b.FlgLGrp && a.FlgLay == b.FlgLay && a.FlgCol == b.FlgCol && a.FlgLtp == b.FlgLtp &&
         a.FlgWid == b.FlgWid && a.FlgMjs == b.FlgMjs && a.FlgMbs == b.FlgMbs && a.FlgFont == b.FlgFont &&
         a.FlgPCol == b.FlgPCol && a.FlgSCol == b.FlgSCol && a.IPNo == b.IPNo && a.LGrp == b.LGrp && a.Lay == b.Lay &&
         a.Col == b.Col && a.Ltp == b.Ltp && a.Wid == b.Wid && a.Mjs == b.Mjs && a.MjsW == b.MjsW && a.MjsH == b.MjsH &&
         a.MjsD == b.MjsD && a.MjsC == b.MjsC && a.Mbs == b.Mbs && a.Font == b.Font && a.Attr == b.Attr &&
         a.CrvNo == b.CrvNo && a.CrvFl == b.CrvFl && a.DimFl == b.DimFl && a.PtCol == b.PtCol && a.SlCol == b.SlCol;
}

#define JW_ENTITIES(NAME, COUNT, ONE)                                                                     \
  PublicField {                                                                                           \
    .name = #NAME, .dump = [](JsonWriter& j, const TJGdata& g, bool) { Entities(j, g.NAME, g.COUNT, ONE); }, \
    .isDefault = [](const TJGdata& g) { return g.COUNT == 0; }                                             \
  }

// clang-format off
const PublicField kFields[] = {
  {.name = "MojiCode", .kind = 'b', .b = &TJGdata::MojiCode, .settable = true},
  {.name = "Jikukaku", .kind = 'r', .r = &TJGdata::Jikukaku, .settable = true},
  {.name = "ZumenFile", .kind = 't', .t = &TJGdata::ZumenFile, .settable = true},
  {.name = "LGrpScale",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     Table(j, g.LGrpScale, Fresh().LGrpScale, brief, [&](double s) { j.Double(s); }); },
   .isDefault = [](const TJGdata& g) { return g.LGrpScale == Fresh().LGrpScale; }},
  {.name = "ZumenXsize", .kind = 'r', .r = &TJGdata::ZumenXsize, .settable = true},
  {.name = "ZumenYsize", .kind = 'r', .r = &TJGdata::ZumenYsize, .settable = true},
  {.name = "Mojisyu",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     // Styles 1 to 10: the array's first element is style 1; brief keys them by style.
     if (!brief) j.BeginArray(); else j.BeginObject();
     for (std::size_t n = 1; n < g.Mojisyu.size(); ++n) {
       if (brief && SameMojisyu(g.Mojisyu[n], Fresh().Mojisyu[n])) continue;
       if (brief) j.Key(std::to_string(n));
       j.BeginObject();
       j.Member("W", g.Mojisyu[n].W);
       j.Member("H", g.Mojisyu[n].H);
       j.Member("D", g.Mojisyu[n].D);
       j.Member("C", g.Mojisyu[n].C);
       j.EndObject();
     }
     if (!brief) j.EndArray(); else j.EndObject(); },
   .isDefault = [](const TJGdata& g) {
     for (std::size_t n = 1; n < g.Mojisyu.size(); ++n)
       if (!SameMojisyu(g.Mojisyu[n], Fresh().Mojisyu[n])) return false;
     return true; }},
  {.name = "RGB",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     // Entries 1 to 356; brief keys them by entry.
     if (!brief) j.BeginArray(); else j.BeginObject();
     for (std::size_t k = 1; k < g.RGB.size(); ++k) {
       if (brief && g.RGB[k] == Fresh().RGB[k]) continue;
       if (brief) j.Key(std::to_string(k));
       j.Int(g.RGB[k]);
     }
     if (!brief) j.EndArray(); else j.EndObject(); },
   .isDefault = [](const TJGdata& g) { return g.RGB == Fresh().RGB; }},
  {.name = "Zusun", .kind = 'b', .b = &TJGdata::Zusun, .settable = true},
  {.name = "AreaX1", .kind = 'r', .r = &TJGdata::AreaX1, .settable = true},
  {.name = "AreaY1", .kind = 'r', .r = &TJGdata::AreaY1, .settable = true},
  {.name = "AreaX2", .kind = 'r', .r = &TJGdata::AreaX2, .settable = true},
  {.name = "AreaY2", .kind = 'r', .r = &TJGdata::AreaY2, .settable = true},
  {.name = "CurLGrp", .kind = 'i', .i = &TJGdata::CurLGrp, .settable = true},
  {.name = "CurLay", .kind = 'i', .i = &TJGdata::CurLay, .settable = true},
  {.name = "CurCol", .kind = 'i', .i = &TJGdata::CurCol, .settable = true},
  {.name = "CurLtp", .kind = 'i', .i = &TJGdata::CurLtp, .settable = true},
  {.name = "CurWid", .kind = 'i', .i = &TJGdata::CurWid, .settable = true},
  {.name = "CurMjs", .kind = 'i', .i = &TJGdata::CurMjs, .settable = true},
  {.name = "CurMjsW", .kind = 'r', .r = &TJGdata::CurMjsW, .settable = true},
  {.name = "CurMjsH", .kind = 'r', .r = &TJGdata::CurMjsH, .settable = true},
  {.name = "CurMjsD", .kind = 'r', .r = &TJGdata::CurMjsD, .settable = true},
  {.name = "CurMjsC", .kind = 'i', .i = &TJGdata::CurMjsC, .settable = true},
  {.name = "CurFont", .kind = 't', .t = &TJGdata::CurFont, .settable = true},
  {.name = "WidF", .kind = 'b', .b = &TJGdata::WidF, .settable = true},
  {.name = "IPointN", .kind = 'i', .i = &TJGdata::IPointN},
  {.name = "IPoints",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     // brief: only the points the host sent, keyed by their number.
     if (!brief) j.BeginArray(); else j.BeginObject();
     for (int32_t i = 0; i < g.IPoints.Length(); ++i) {
       const jw::TJwwIndPoint& p = g.IPoints[i];
       if (brief && !p.flg && p.x == 0 && p.y == 0 && p.sta == 0) continue;
       if (brief) j.Key(std::to_string(i));
       j.BeginObject();
       j.Member("flg", p.flg);
       j.Member("x", p.x);
       j.Member("y", p.y);
       j.Member("sta", p.sta);
       j.EndObject();
     }
     if (!brief) j.EndArray(); else j.EndObject(); },
   .isDefault = [](const TJGdata& g) { return g.IPointN == 0; }},
  {.name = "LGrpStat",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     Growable(j, g.LGrpStat, Fresh().LGrpStat, brief, [&](int32_t v) { j.Int(v); }); },
   .isDefault = [](const TJGdata& g) { return SameGrowable(g.LGrpStat, Fresh().LGrpStat); }},
  {.name = "LGrpName",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     Growable(j, g.LGrpName, Fresh().LGrpName, brief, [&](const std::u16string& s) { j.String(s); }); },
   .isDefault = [](const TJGdata& g) { return SameGrowable(g.LGrpName, Fresh().LGrpName); }},
  {.name = "LayStat",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     Growable(j, g.LayStat, Fresh().LayStat, brief, [&](int32_t v) { j.Int(v); }); },
   .isDefault = [](const TJGdata& g) { return SameGrowable(g.LayStat, Fresh().LayStat); }},
  {.name = "LayName",
   .dump = [](JsonWriter& j, const TJGdata& g, bool brief) {
     Growable(j, g.LayName, Fresh().LayName, brief, [&](const std::u16string& s) { j.String(s); }); },
   .isDefault = [](const TJGdata& g) { return SameGrowable(g.LayName, Fresh().LayName); }},
  {.name = "EntN", .kind = 'i', .i = &TJGdata::EntN},
  JW_ENTITIES(EntNo, EntN, EntNo),
  {.name = "EntSunLine",
   .dump = [](JsonWriter& j, const TJGdata& g, bool) { Line(j, g.EntSunLine); },
   .isDefault = [](const TJGdata& g) { return SameLine(g.EntSunLine, Fresh().EntSunLine); }},
  JW_ENTITIES(EntLine, EntLineN, Line),
  JW_ENTITIES(EntCirc, EntCircN, Circle),
  JW_ENTITIES(EntArc, EntArcN, Arc),
  JW_ENTITIES(EntText, EntTextN, Text),
  JW_ENTITIES(EntPnt, EntPntN, Pnt),
  JW_ENTITIES(EntMark, EntMarkN, Mark),
  JW_ENTITIES(EntDim, EntDimN, Dim),
  JW_ENTITIES(EntBlk, EntBlkN, Blk),
  JW_ENTITIES(EntSld2, EntSld2N, Sld2),
  JW_ENTITIES(EntSld3, EntSld3N, Sld3),
  JW_ENTITIES(EntSld4, EntSld4N, Sld4),
  JW_ENTITIES(EntSldC, EntSldCN, Round),
  JW_ENTITIES(EntSldE, EntSldEN, Round),
  JW_ENTITIES(EntSldO, EntSldON, Ring),
  JW_ENTITIES(EntSldG, EntSldGN, Ring),
  {.name = "t_MemN", .kind = 'i', .i = &TJGdata::t_MemN},
  {.name = "t_PLineN", .kind = 'i', .i = &TJGdata::t_PLineN},
  {.name = "aCol", .kind = 'i', .i = &TJGdata::aCol},
  {.name = "aSCol", .kind = 'i', .i = &TJGdata::aSCol},
  {.name = "working", .dump = Working,
   .isDefault = [](const TJGdata& g) { return SameWork(g.WorkState(), Fresh().WorkState()); }},
};
// clang-format on
#undef JW_ENTITIES

}  // namespace

std::span<const PublicField> PublicFields() { return kFields; }

bool SameScalar(const PublicField& f, const TJGdata& a, const TJGdata& b) {
  switch (f.kind) {
    case 'b': return a.*f.b == b.*f.b;
    case 'i': return a.*f.i == b.*f.i;
    case 'r': return a.*f.r == b.*f.r;
    case 't': return a.*f.t == b.*f.t;
    default: return false;
  }
}

void Dump(JsonWriter& j, const TJGdata& g, bool brief) {
  j.BeginObject();
  for (const PublicField& f : kFields) {
    if (f.kind != 0) {
      if (brief && SameScalar(f, g, Fresh())) continue;
      switch (f.kind) {
        case 'b': j.Member(f.name, g.*f.b); break;
        case 'i': j.Member(f.name, g.*f.i); break;
        case 'r': j.Member(f.name, g.*f.r); break;
        default: j.Member(f.name, g.*f.t); break;
      }
      continue;
    }
    if (brief && f.isDefault && f.isDefault(g)) continue;
    j.Key(f.name);
    f.dump(j, g, brief);
  }
  j.EndObject();
}

}  // namespace jwcx
