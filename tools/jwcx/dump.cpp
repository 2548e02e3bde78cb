// jwcx dump EXCHANGE: the loaded object as one JSON document.
#include <cstdio>
#include <string>

#include "jw/JwwGaibu.h"
#include "json.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

const char kHelp[] =
    "usage: jwcx dump EXCHANGE\n"
    "\n"
    "Loads the exchange file the way the tool does and prints the object as one\n"
    "JSON document (UTF-8): the environment, the host's current attributes, the\n"
    "layer tables, every stored entity by kind and the working state. Keys are\n"
    "the field names; numbers read back to the same value.\n"
    "\n"
    "Exit status: 0 printed; 2 wrong usage, the file missing or unreadable, or out\n"
    "of memory before any output (nothing is printed); 3 standard output could\n"
    "not be written, or was cut short.\n";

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

void Each(JsonWriter& j, const char* key, const auto& arr, int32_t count, auto&& one) {
  j.Key(key);
  j.BeginArray();
  for (int32_t i = 0; i < count && i < arr.Length(); ++i) one(arr[i]);
  j.EndArray();
}

}  // namespace

void Dump(JsonWriter& j, const jw::TJGdata& g) {
  j.BeginObject();
  j.Member("MojiCode", g.MojiCode);
  j.Member("Jikukaku", g.Jikukaku);
  j.Member("ZumenFile", g.ZumenFile);
  j.Key("LGrpScale");
  j.BeginArray();
  for (double s : g.LGrpScale) j.Double(s);
  j.EndArray();
  j.Member("ZumenXsize", g.ZumenXsize);
  j.Member("ZumenYsize", g.ZumenYsize);
  j.Key("Mojisyu");
  j.BeginArray();
  for (std::size_t n = 1; n < g.Mojisyu.size(); ++n) {
    j.BeginObject();
    j.Member("W", g.Mojisyu[n].W);
    j.Member("H", g.Mojisyu[n].H);
    j.Member("D", g.Mojisyu[n].D);
    j.Member("C", g.Mojisyu[n].C);
    j.EndObject();
  }
  j.EndArray();
  j.Key("RGB");
  j.BeginArray();
  for (std::size_t k = 1; k < g.RGB.size(); ++k) j.Int(g.RGB[k]);
  j.EndArray();
  j.Member("Zusun", g.Zusun);
  j.Member("AreaX1", g.AreaX1);
  j.Member("AreaY1", g.AreaY1);
  j.Member("AreaX2", g.AreaX2);
  j.Member("AreaY2", g.AreaY2);
  j.Member("CurLGrp", g.CurLGrp);
  j.Member("CurLay", g.CurLay);
  j.Member("CurCol", g.CurCol);
  j.Member("CurLtp", g.CurLtp);
  j.Member("CurWid", g.CurWid);
  j.Member("CurMjs", g.CurMjs);
  j.Member("CurMjsW", g.CurMjsW);
  j.Member("CurMjsH", g.CurMjsH);
  j.Member("CurMjsD", g.CurMjsD);
  j.Member("CurMjsC", g.CurMjsC);
  j.Member("CurFont", g.CurFont);
  j.Member("WidF", g.WidF);
  j.Member("IPointN", g.IPointN);
  Each(j, "IPoints", g.IPoints, g.IPoints.Length(), [&](const jw::TJwwIndPoint& p) {
    j.BeginObject();
    j.Member("flg", p.flg);
    j.Member("x", p.x);
    j.Member("y", p.y);
    j.Member("sta", p.sta);
    j.EndObject();
  });
  j.Key("LGrpStat");
  j.BeginArray();
  for (int32_t i = 0; i < g.LGrpStat.Length(); ++i) j.Int(g.LGrpStat[i]);
  j.EndArray();
  j.Key("LGrpName");
  j.BeginArray();
  for (int32_t i = 0; i < g.LGrpName.Length(); ++i) j.String(g.LGrpName[i]);
  j.EndArray();
  j.Key("LayStat");
  j.BeginArray();
  for (int32_t i = 0; i < g.LayStat.Length(); ++i) j.Int(g.LayStat[i]);
  j.EndArray();
  j.Key("LayName");
  j.BeginArray();
  for (int32_t i = 0; i < g.LayName.Length(); ++i) j.String(g.LayName[i]);
  j.EndArray();
  j.Member("EntN", g.EntN);
  Each(j, "EntNo", g.EntNo, g.EntN, [&](const jw::TJwwEntNo& e) {
    j.BeginObject();
    j.Member("yn", e.yn);
    j.Member("no", e.no);
    j.EndObject();
  });
  j.Key("EntSunLine");
  Line(j, g.EntSunLine);
  Each(j, "EntLine", g.EntLine, g.EntLineN, [&](const jw::TJwwEntLine& e) { Line(j, e); });
  Each(j, "EntCirc", g.EntCirc, g.EntCircN, [&](const jw::TJwwEntCircle& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Member("cx", e.cx);
    j.Member("cy", e.cy);
    j.Member("cr", e.cr);
    j.EndObject();
  });
  Each(j, "EntArc", g.EntArc, g.EntArcN, [&](const jw::TJwwEntArc& e) {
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
  });
  Each(j, "EntText", g.EntText, g.EntTextN, [&](const jw::TJwwEntText& e) { Text(j, e); });
  Each(j, "EntPnt", g.EntPnt, g.EntPntN, [&](const jw::TJwwEntPnt& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Member("px", e.px);
    j.Member("py", e.py);
    j.EndObject();
  });
  Each(j, "EntMark", g.EntMark, g.EntMarkN, [&](const jw::TJwwEntMark& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Member("px", e.px);
    j.Member("py", e.py);
    j.Member("bai", e.bai);
    j.Member("ang", e.ang);
    j.Member("cod", e.cod);
    j.EndObject();
  });
  Each(j, "EntDim", g.EntDim, g.EntDimN, [&](const jw::TJwwEntDim& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Key("lin");
    Line(j, e.lin);
    j.Key("txt");
    Text(j, e.txt);
    j.EndObject();
  });
  Each(j, "EntBlk", g.EntBlk, g.EntBlkN, [&](const jw::TJwwEntBlk& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Member("px", e.px);
    j.Member("py", e.py);
    j.Member("nam", e.nam);
    j.EndObject();
  });
  Each(j, "EntSld2", g.EntSld2, g.EntSld2N, [&](const jw::TJwwEntSld2& e) {
    j.BeginObject();
    Attr(j, e.att);
    j.Member("Color", e.Color);
    j.Member("x1", e.x1);
    j.Member("y1", e.y1);
    j.Member("x2", e.x2);
    j.Member("y2", e.y2);
    j.EndObject();
  });
  Each(j, "EntSld3", g.EntSld3, g.EntSld3N, [&](const jw::TJwwEntSld3& e) {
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
  });
  Each(j, "EntSld4", g.EntSld4, g.EntSld4N, [&](const jw::TJwwEntSld4& e) {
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
  });
  const auto round = [&](const jw::TJwwEntSldC& e) {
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
  };
  const auto ring = [&](const jw::TJwwEntSldD& e) {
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
  };
  Each(j, "EntSldC", g.EntSldC, g.EntSldCN, round);
  Each(j, "EntSldE", g.EntSldE, g.EntSldEN, round);
  Each(j, "EntSldO", g.EntSldO, g.EntSldON, ring);
  Each(j, "EntSldG", g.EntSldG, g.EntSldGN, ring);

  const jw::TJwwWorkState w = g.WorkState();
  j.Key("working");
  j.BeginObject();
  j.Member("w_FlgLGrp", w.FlgLGrp);
  j.Member("w_FlgLay", w.FlgLay);
  j.Member("w_FlgCol", w.FlgCol);
  j.Member("w_FlgLtp", w.FlgLtp);
  j.Member("w_FlgWid", w.FlgWid);
  j.Member("w_FlgMjs", w.FlgMjs);
  j.Member("w_FlgMbs", w.FlgMbs);
  j.Member("w_FlgFont", w.FlgFont);
  j.Member("w_FlgPCol", w.FlgPCol);
  j.Member("w_FlgSCol", w.FlgSCol);
  j.Member("w_IPNo", w.IPNo);
  j.Member("w_LGrp", w.LGrp);
  j.Member("w_Lay", w.Lay);
  j.Member("w_Col", w.Col);
  j.Member("w_Ltp", w.Ltp);
  j.Member("w_Wid", w.Wid);
  j.Member("w_Mjs", w.Mjs);
  j.Member("w_MjsW", w.MjsW);
  j.Member("w_MjsH", w.MjsH);
  j.Member("w_MjsD", w.MjsD);
  j.Member("w_MjsC", w.MjsC);
  j.Member("w_Mbs", w.Mbs);
  j.Member("w_Font", w.Font);
  j.Member("w_Attr", w.Attr);
  j.Member("w_CrvNo", w.CrvNo);
  j.Member("w_CrvFl", w.CrvFl);
  j.Member("w_DimFl", w.DimFl);
  j.Member("w_PtCol", w.PtCol);
  j.Member("w_SlCol", w.SlCol);
  j.EndObject();
  j.EndObject();
}

int DumpCommand(const Args& args) {
  if (const int status = ExpectOneFile("dump", args, kHelp); status >= 0) return status;
  jw::TJGdata g;
  if (const jw::ReadStatus read = LoadExchange(g, jw::Utf8ToUtf16(args[0])); read != jw::ReadStatus::Ok)
    return Fail("dump", args[0], ReadFailure(read), kExitRefused);
  JsonWriter j(stdout);
  Dump(j, g);
  if (!j.Finish()) return Fail("dump", "<stdout>", kWriteFailure, kExitNotWritten);
  return kExitDone;
}

}  // namespace jwcx
