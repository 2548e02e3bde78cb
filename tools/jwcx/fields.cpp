/*
 * Turns a TJGdata into JSON by walking the field list of host/JwwMembers.h and choosing, by the
 * type of each field descriptor, how it is printed. Dump opens the document and hands a Dumper to
 * ForEachField; the Dumper writes a key and passes the data to the Value overloads, which recurse
 * through records. In brief mode everything but the entity arrays is compared with one shared
 * fresh object and left out when equal. The same list also yields the table of scalar fields
 * behind PublicFields.
 */
#include "fields.h"

#include <type_traits>
#include <vector>

#include "host/JwwMembers.h"
#include "json.h"

namespace jwcx {
namespace {

using jw::TJGdata;
namespace mem = jw::members;

// A fresh object: what brief compares with.
const TJGdata& Fresh() {
  // Built on the first call and shared from then on; the references and array elements taken from
  // it stay valid because it is never changed.
  static const TJGdata fresh;
  return fresh;
}

void Value(JsonWriter& j, int32_t v) { j.Int(v); }
void Value(JsonWriter& j, double v) { j.Double(v); }
void Value(JsonWriter& j, bool v) { j.Bool(v); }
void Value(JsonWriter& j, const std::u16string& v) { j.String(v); }
template <class T>
  requires mem::kIsRecord<T>
void Value(JsonWriter& j, const T& r) {
  // Members that are records themselves come back to this overload, so nesting needs no code of
  // its own.
  j.BeginObject();
  mem::ForEachMember<T>([&](const char* name, auto m) {
    j.Key(name);
    Value(j, r.*m);
  });
  j.EndObject();
}

// A table: all its entries from `first` on, or in brief, as an object keyed
// by index, only those that differ from a fresh object's.
template <class At>
void Entries(JsonWriter& j, std::size_t first, std::size_t n, std::size_t freshN, bool brief, At&& at) {
  if (!brief) {
    j.BeginArray();
    for (std::size_t i = first; i < n; ++i) Value(j, at(false, i));
    j.EndArray();
    return;
  }
  j.BeginObject();
  for (std::size_t i = first; i < n; ++i) {
    // An entry past the end of the fresh table has nothing to be compared with and is written.
    // With freshN 2, n 4 and a change in entry 1 alone, the keys are "1", "2" and "3".
    if (i < freshN && mem::Same(at(false, i), at(true, i))) continue;
    j.Key(std::to_string(i));
    Value(j, at(false, i));
  }
  j.EndObject();
}

struct Dumper {
  JsonWriter& j;
  const TJGdata& g;
  bool brief;

  template <class M>
  void operator()(const mem::Scalar<M>& f) {
    if (brief && mem::Same(g.*f.p, Fresh().*f.p)) return;
    j.Key(f.name);
    Value(j, g.*f.p);
  }
  template <class E, std::size_t N>
  void operator()(const mem::FixedTable<E, N>& f) {
    const auto at = [&](bool fresh, std::size_t i) -> const E& { return ((fresh ? Fresh() : g).*f.p)[i]; };
    if (brief && Unchanged(f.first, N, N, at)) return;
    j.Key(f.name);
    Entries(j, f.first, N, N, brief, at);
  }
  template <class E>
  void operator()(const mem::Table<E>& f) {
    const auto& arr = g.*f.p;
    const auto& fresh = Fresh().*f.p;
    const auto at = [&](bool fr, std::size_t i) -> const E& {
      return (fr ? fresh : arr)[static_cast<int32_t>(i)];
    };
    const auto n = static_cast<std::size_t>(arr.Length()), freshN = static_cast<std::size_t>(fresh.Length());
    // The lengths are compared as well because Unchanged walks n entries and would not notice that
    // a table has become shorter.
    if (brief && n == freshN && Unchanged(0, n, freshN, at)) return;
    j.Key(f.name);
    Entries(j, 0, n, freshN, brief, at);
  }
  template <class E>
  void operator()(const mem::Single<E>& f) {
    if (brief && mem::Same(g.*f.p, Fresh().*f.p)) return;
    j.Key(f.name);
    Value(j, g.*f.p);
  }
  template <class E>
  void operator()(const mem::Entities<E>& f) {
    const int32_t count = g.*f.count;
    if (brief && count == 0) return;
    const auto& arr = g.*f.p;
    j.Key(f.name);
    j.BeginArray();
    // Bounded by the count field and by the array's real length, so a count larger than the array
    // does not read past its end.
    for (int32_t i = 0; i < count && i < arr.Length(); ++i) Value(j, arr[i]);
    j.EndArray();
  }
  void operator()(const mem::Working& f) {
    const jw::TJwwWorkState w = g.WorkState();
    const jw::TJwwWorkState fresh = Fresh().WorkState();
    if (brief && mem::Same(w, fresh)) return;
    j.Key(f.name);
    j.BeginObject();
    mem::ForEachMember<jw::TJwwWorkState>([&](const char* name, auto m) {
      if (brief && mem::Same(w.*m, fresh.*m)) return;
      j.Key(name);
      Value(j, w.*m);
    });
    j.EndObject();
  }

  template <class At>
  static bool Unchanged(std::size_t first, std::size_t n, std::size_t freshN, At&& at) {
    // at(false, i) is the object's entry and at(true, i) the fresh one; the test of freshN comes
    // first so that at(true, i) is not called out of range. An empty range counts as unchanged.
    for (std::size_t i = first; i < n; ++i)
      if (i >= freshN || !mem::Same(at(false, i), at(true, i))) return false;
    return true;
  }
};

std::vector<PublicField> MakeFields() {
  std::vector<PublicField> out;
  mem::ForEachField([&](const auto& f) {
    using D = std::decay_t<decltype(f)>;
    // The match is on the exact descriptor type. Tables, entities and the working state meet no
    // branch and are skipped; kind names the one member pointer that is set, the other three stay
    // null.
    if constexpr (std::is_same_v<D, mem::Scalar<bool>>) out.push_back({.name = f.name, .kind = 'b', .b = f.p, .settable = f.settable});
    else if constexpr (std::is_same_v<D, mem::Scalar<int32_t>>) out.push_back({.name = f.name, .kind = 'i', .i = f.p, .settable = f.settable});
    else if constexpr (std::is_same_v<D, mem::Scalar<double>>) out.push_back({.name = f.name, .kind = 'r', .r = f.p, .settable = f.settable});
    else if constexpr (std::is_same_v<D, mem::Scalar<std::u16string>>) out.push_back({.name = f.name, .kind = 't', .t = f.p, .settable = f.settable});
  });
  return out;
}

}  // namespace

std::span<const PublicField> PublicFields() {
  // The span returned points into this vector, so it has to be static and must not grow after it
  // is built.
  static const std::vector<PublicField> fields = MakeFields();
  return fields;
}

void Dump(JsonWriter& j, const TJGdata& g, bool brief) {
  j.BeginObject();
  // Dumper starts with keys, and JsonWriter::Key needs an open container, hence the BeginObject
  // before the walk.
  mem::ForEachField(Dumper{j, g, brief});
  j.EndObject();
}

}  // namespace jwcx
