// The members of the exchange records and the public fields of TJGdata,
// named as `jwcx dump` prints them, listed once. Dump, the JSON reader of
// `jwcx hostfile` and the host-file writer's comparison all walk these
// lists: a member added to a record, or a field to TJGdata, is added here.
// Not part of the public interface.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "jw/JwwGaibu.h"

namespace jw::members {

template <class T>
inline constexpr bool kIsRecord =
    std::is_same_v<T, TJwwEntNo> || std::is_same_v<T, TJwwEntAttr> || std::is_same_v<T, TJwwIndPoint> ||
    std::is_same_v<T, TJwwMojisyu> || std::is_same_v<T, TJwwEntLine> || std::is_same_v<T, TJwwEntCircle> ||
    std::is_same_v<T, TJwwEntArc> || std::is_same_v<T, TJwwEntText> || std::is_same_v<T, TJwwEntPnt> ||
    std::is_same_v<T, TJwwEntMark> || std::is_same_v<T, TJwwEntDim> || std::is_same_v<T, TJwwEntBlk> ||
    std::is_same_v<T, TJwwEntSld2> || std::is_same_v<T, TJwwEntSld3> || std::is_same_v<T, TJwwEntSld4> ||
    std::is_same_v<T, TJwwEntSldC> || std::is_same_v<T, TJwwEntSldD> || std::is_same_v<T, TJwwWorkState>;

// v(name, &T::member) for each member of the record T, in the order dump
// prints them. A member that is itself a record (att, lin, txt) is handed
// over as one; the visitor recurses by its type (kIsRecord).
template <class T, class V>
constexpr void ForEachMember(V&& v) {
  static_assert(kIsRecord<T>, "not a record of the exchange format");
  if constexpr (std::is_same_v<T, TJwwEntNo>) {
    v("yn", &T::yn), v("no", &T::no);
  } else if constexpr (std::is_same_v<T, TJwwEntAttr>) {
    v("IPNo", &T::IPNo), v("LGrp", &T::LGrp), v("Lay", &T::Lay), v("Col", &T::Col), v("Ltp", &T::Ltp);
    v("Wid", &T::Wid), v("Attr", &T::Attr);
  } else if constexpr (std::is_same_v<T, TJwwIndPoint>) {
    v("flg", &T::flg), v("x", &T::x), v("y", &T::y), v("sta", &T::sta);
  } else if constexpr (std::is_same_v<T, TJwwMojisyu>) {
    v("W", &T::W), v("H", &T::H), v("D", &T::D), v("C", &T::C);
  } else if constexpr (std::is_same_v<T, TJwwEntLine>) {
    v("att", &T::att), v("CrvNo", &T::CrvNo), v("x1", &T::x1), v("y1", &T::y1), v("x2", &T::x2), v("y2", &T::y2);
  } else if constexpr (std::is_same_v<T, TJwwEntCircle>) {
    v("att", &T::att), v("cx", &T::cx), v("cy", &T::cy), v("cr", &T::cr);
  } else if constexpr (std::is_same_v<T, TJwwEntArc>) {
    v("att", &T::att), v("cx", &T::cx), v("cy", &T::cy), v("cr", &T::cr), v("sa", &T::sa), v("ea", &T::ea);
    v("he", &T::he), v("ka", &T::ka);
  } else if constexpr (std::is_same_v<T, TJwwEntText>) {
    v("att", &T::att), v("no", &T::no), v("cc", &T::cc), v("cn", &T::cn), v("mw", &T::mw), v("mh", &T::mh);
    v("md", &T::md), v("x1", &T::x1), v("y1", &T::y1), v("x2", &T::x2), v("y2", &T::y2), v("fo", &T::fo);
    v("st", &T::st);
  } else if constexpr (std::is_same_v<T, TJwwEntPnt>) {
    v("att", &T::att), v("px", &T::px), v("py", &T::py);
  } else if constexpr (std::is_same_v<T, TJwwEntMark>) {
    v("att", &T::att), v("px", &T::px), v("py", &T::py), v("bai", &T::bai), v("ang", &T::ang), v("cod", &T::cod);
  } else if constexpr (std::is_same_v<T, TJwwEntDim>) {
    v("att", &T::att), v("lin", &T::lin), v("txt", &T::txt);
  } else if constexpr (std::is_same_v<T, TJwwEntBlk>) {
    v("att", &T::att), v("px", &T::px), v("py", &T::py), v("nam", &T::nam);
  } else if constexpr (std::is_same_v<T, TJwwEntSld2>) {
    v("att", &T::att), v("Color", &T::Color), v("x1", &T::x1), v("y1", &T::y1), v("x2", &T::x2), v("y2", &T::y2);
  } else if constexpr (std::is_same_v<T, TJwwEntSld3>) {
    v("att", &T::att), v("Color", &T::Color), v("x1", &T::x1), v("y1", &T::y1), v("x2", &T::x2), v("y2", &T::y2);
    v("x3", &T::x3), v("y3", &T::y3);
  } else if constexpr (std::is_same_v<T, TJwwEntSld4>) {
    v("att", &T::att), v("Color", &T::Color), v("x1", &T::x1), v("y1", &T::y1), v("x2", &T::x2), v("y2", &T::y2);
    v("x3", &T::x3), v("y3", &T::y3), v("x4", &T::x4), v("y4", &T::y4);
  } else if constexpr (std::is_same_v<T, TJwwEntSldC>) {
    v("att", &T::att), v("Color", &T::Color), v("cx", &T::cx), v("cy", &T::cy), v("cr", &T::cr), v("he", &T::he);
    v("ka", &T::ka), v("sa", &T::sa), v("da", &T::da), v("fl", &T::fl);
  } else if constexpr (std::is_same_v<T, TJwwEntSldD>) {
    v("att", &T::att), v("Color", &T::Color), v("cx", &T::cx), v("cy", &T::cy), v("cr", &T::cr), v("he", &T::he);
    v("ka", &T::ka), v("sa", &T::sa), v("da", &T::da), v("ri", &T::ri);
  } else {  // TJwwWorkState, under the names of TJGdata's private fields
    v("w_FlgLGrp", &T::FlgLGrp), v("w_FlgLay", &T::FlgLay), v("w_FlgCol", &T::FlgCol), v("w_FlgLtp", &T::FlgLtp);
    v("w_FlgWid", &T::FlgWid), v("w_FlgMjs", &T::FlgMjs), v("w_FlgMbs", &T::FlgMbs), v("w_FlgFont", &T::FlgFont);
    v("w_FlgPCol", &T::FlgPCol), v("w_FlgSCol", &T::FlgSCol), v("w_IPNo", &T::IPNo), v("w_LGrp", &T::LGrp);
    v("w_Lay", &T::Lay), v("w_Col", &T::Col), v("w_Ltp", &T::Ltp), v("w_Wid", &T::Wid), v("w_Mjs", &T::Mjs);
    v("w_MjsW", &T::MjsW), v("w_MjsH", &T::MjsH), v("w_MjsD", &T::MjsD), v("w_MjsC", &T::MjsC);
    v("w_Mbs", &T::Mbs), v("w_Font", &T::Font), v("w_Attr", &T::Attr), v("w_CrvNo", &T::CrvNo);
    v("w_CrvFl", &T::CrvFl), v("w_DimFl", &T::DimFl), v("w_PtCol", &T::PtCol), v("w_SlCol", &T::SlCol);
  }
}

// ---- the public fields of TJGdata, as dump shows them ----

// A value of its own: Boolean, Integer, Double or text. settable: a script's
// `set` may change it alone (not a count, nor what operations leave).
template <class M>
struct Scalar {
  const char* name;
  M TJGdata::*p;
  bool settable = true;
};
// A table of fixed size whose entries from `first` on are shown.
template <class E, std::size_t N>
struct FixedTable {
  const char* name;
  std::array<E, N> TJGdata::*p;
  std::size_t first;
};
// A growable table, all of its length shown.
template <class E>
struct Table {
  const char* name;
  TJwwArray<E> TJGdata::*p;
};
// One record.
template <class E>
struct Single {
  const char* name;
  E TJGdata::*p;
};
// An array of which the first `count` entries are valid.
template <class E>
struct Entities {
  const char* name;
  TJwwArray<E> TJGdata::*p;
  const char* countName;
  int32_t TJGdata::*count;
};
// The working state (TJGdata::WorkState()), a record of its own.
struct Working {
  const char* name;
};

// v(descriptor) for each field in the order dump prints them.
template <class V>
void ForEachField(V&& v) {
  using G = TJGdata;
  v(Scalar<bool>{"MojiCode", &G::MojiCode});
  v(Scalar<double>{"Jikukaku", &G::Jikukaku});
  v(Scalar<std::u16string>{"ZumenFile", &G::ZumenFile});
  v(FixedTable<double, 16>{"LGrpScale", &G::LGrpScale, 0});
  v(Scalar<double>{"ZumenXsize", &G::ZumenXsize});
  v(Scalar<double>{"ZumenYsize", &G::ZumenYsize});
  v(FixedTable<TJwwMojisyu, 11>{"Mojisyu", &G::Mojisyu, 1});
  v(FixedTable<int32_t, 357>{"RGB", &G::RGB, 1});
  v(Scalar<bool>{"Zusun", &G::Zusun});
  v(Scalar<double>{"AreaX1", &G::AreaX1});
  v(Scalar<double>{"AreaY1", &G::AreaY1});
  v(Scalar<double>{"AreaX2", &G::AreaX2});
  v(Scalar<double>{"AreaY2", &G::AreaY2});
  v(Scalar<int32_t>{"CurLGrp", &G::CurLGrp});
  v(Scalar<int32_t>{"CurLay", &G::CurLay});
  v(Scalar<int32_t>{"CurCol", &G::CurCol});
  v(Scalar<int32_t>{"CurLtp", &G::CurLtp});
  v(Scalar<int32_t>{"CurWid", &G::CurWid});
  v(Scalar<int32_t>{"CurMjs", &G::CurMjs});
  v(Scalar<double>{"CurMjsW", &G::CurMjsW});
  v(Scalar<double>{"CurMjsH", &G::CurMjsH});
  v(Scalar<double>{"CurMjsD", &G::CurMjsD});
  v(Scalar<int32_t>{"CurMjsC", &G::CurMjsC});
  v(Scalar<std::u16string>{"CurFont", &G::CurFont});
  v(Scalar<bool>{"WidF", &G::WidF});
  v(Scalar<int32_t>{"IPointN", &G::IPointN, false});
  v(Table<TJwwIndPoint>{"IPoints", &G::IPoints});
  v(Table<int32_t>{"LGrpStat", &G::LGrpStat});
  v(Table<std::u16string>{"LGrpName", &G::LGrpName});
  v(Table<int32_t>{"LayStat", &G::LayStat});
  v(Table<std::u16string>{"LayName", &G::LayName});
  v(Scalar<int32_t>{"EntN", &G::EntN, false});
  v(Entities<TJwwEntNo>{"EntNo", &G::EntNo, "EntN", &G::EntN});
  v(Single<TJwwEntLine>{"EntSunLine", &G::EntSunLine});
  v(Entities<TJwwEntLine>{"EntLine", &G::EntLine, "EntLineN", &G::EntLineN});
  v(Entities<TJwwEntCircle>{"EntCirc", &G::EntCirc, "EntCircN", &G::EntCircN});
  v(Entities<TJwwEntArc>{"EntArc", &G::EntArc, "EntArcN", &G::EntArcN});
  v(Entities<TJwwEntText>{"EntText", &G::EntText, "EntTextN", &G::EntTextN});
  v(Entities<TJwwEntPnt>{"EntPnt", &G::EntPnt, "EntPntN", &G::EntPntN});
  v(Entities<TJwwEntMark>{"EntMark", &G::EntMark, "EntMarkN", &G::EntMarkN});
  v(Entities<TJwwEntDim>{"EntDim", &G::EntDim, "EntDimN", &G::EntDimN});
  v(Entities<TJwwEntBlk>{"EntBlk", &G::EntBlk, "EntBlkN", &G::EntBlkN});
  v(Entities<TJwwEntSld2>{"EntSld2", &G::EntSld2, "EntSld2N", &G::EntSld2N});
  v(Entities<TJwwEntSld3>{"EntSld3", &G::EntSld3, "EntSld3N", &G::EntSld3N});
  v(Entities<TJwwEntSld4>{"EntSld4", &G::EntSld4, "EntSld4N", &G::EntSld4N});
  v(Entities<TJwwEntSldC>{"EntSldC", &G::EntSldC, "EntSldCN", &G::EntSldCN});
  v(Entities<TJwwEntSldC>{"EntSldE", &G::EntSldE, "EntSldEN", &G::EntSldEN});
  v(Entities<TJwwEntSldD>{"EntSldO", &G::EntSldO, "EntSldON", &G::EntSldON});
  v(Entities<TJwwEntSldD>{"EntSldG", &G::EntSldG, "EntSldGN", &G::EntSldGN});
  v(Scalar<int32_t>{"t_MemN", &G::t_MemN, false});
  v(Scalar<int32_t>{"t_PLineN", &G::t_PLineN, false});
  v(Scalar<int32_t>{"aCol", &G::aCol, false});
  v(Scalar<int32_t>{"aSCol", &G::aSCol, false});
  v(Working{"working"});
}

// ---- sameness, as dump tells values apart ----

// Doubles by the text dump prints for them: -0 is not 0.
inline bool Same(double a, double b) { return a == b ? std::signbit(a) == std::signbit(b) : (a != a && b != b); }
inline bool Same(int32_t a, int32_t b) { return a == b; }
inline bool Same(bool a, bool b) { return a == b; }
inline bool Same(const std::u16string& a, const std::u16string& b) { return a == b; }
template <class T>
  requires kIsRecord<T>
bool Same(const T& a, const T& b) {
  bool same = true;
  ForEachMember<T>([&](const char*, auto m) { same = same && Same(a.*m, b.*m); });
  return same;
}

}  // namespace jw::members
