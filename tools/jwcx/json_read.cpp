/*
 * Turns UTF-8 JSON text into a JsonValue tree, then copies such a tree into a jw::TJGdata and a
 * working state. The two halves meet only in the tree: Parser checks syntax and keeps numbers as
 * text, and StateReader converts them once the wanted type is known. ReadState walks the
 * document's keys in the order given, matches each against the field lists of jw::members, and
 * lets FreshEntity fill an entity before its own keys are laid over it. Checks that span several
 * keys wait until the whole document is read, so key order does not matter to them. Failures
 * return false with a reason, but a failed allocation in ReadState throws std::bad_alloc.
 */
#include "json_read.h"

#include <charconv>
#include <new>
#include <type_traits>

#include "exchange/JwwEntityArrays.h"
#include "exchange/JwwRecords.h"
#include "host/JwwMembers.h"
#include "jw/Utf.h"

namespace jwcx {

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  // A linear search in document order. The parser keeps duplicate keys, so the first one is found
  // here, while ReadState visits them all and a later scalar overwrites an earlier one. The
  // pointer goes stale once members is changed.
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

namespace {

// The outermost value has depth 0, so 65 nested arrays (depths 0 to 64) are accepted if the
// innermost is empty; anything inside that one has depth 65 and is refused. This bounds the
// recursion of Value, Array and Object.
constexpr int kMaxDepth = 64;

// Recursive descent over one view: p_ is the next unread byte and moves only forward. Each method
// returns false as soon as something fails and leaves p_ near the fault, which is where Line gets
// its number. The view must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool Document(JsonValue& out) {
    if (s_.starts_with("\xEF\xBB\xBF")) p_ = 3;
    if (!Value(out, 0)) return false;
    Blanks();
    if (p_ != s_.size()) return Error("text after the document");
    return true;
  }

  std::string why;
  int64_t Line() const {
    int64_t line = 1;
    // Counts the newlines before p_. For {, newline, "a" 1} the parser stops at the 1, having
    // passed one newline, so the answer is 2.
    for (std::size_t i = 0; i < p_ && i < s_.size(); ++i) line += s_[i] == '\n';
    return line;
  }

 private:
  bool Error(std::string reason) {
    why = std::move(reason);
    return false;
  }
  void Blanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }
  bool Literal(std::string_view word) {
    // substr shortens itself at the end of the text, so a cut-off word such as tru compares
    // unequal without a length check.
    if (s_.substr(p_, word.size()) != word) return Error("not a JSON value");
    p_ += word.size();
    return true;
  }

  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return Error("nested too deeply");
    Blanks();
    if (p_ >= s_.size()) return Error("the document ends early");
    const char c = s_[p_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::Bool;
      v.b = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    // Sets no kind, because v still has its default of Null: ParseJson, Array and Object all pass
    // in a newly made value.
    if (c == 'n') return Literal("null");
    if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = p_;
      // Only gathers the characters a number may contain. Whether they form one is decided in
      // StateReader::Read, so 1-2 passes here as a Number and is refused there.
      while (p_ < s_.size() && (std::string_view("+-.eE").find(s_[p_]) != std::string_view::npos ||
                                (s_[p_] >= '0' && s_[p_] <= '9')))
        ++p_;
      v.kind = JsonValue::Kind::Number;
      v.number.assign(s_.substr(start, p_ - start));
      return true;
    }
    return Error("not a JSON value");
  }

  bool Array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Array;
    ++p_;
    Blanks();
    if (p_ < s_.size() && s_[p_] == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      v.items.emplace_back();
      // The reference from back() stays valid during the recursion, since the nested call grows
      // the new item's own vectors and not v.items. After a trailing comma this call meets the ]
      // and fails.
      if (!Value(v.items.back(), depth + 1)) return false;
      Blanks();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < s_.size() && s_[p_] == ']') {
        ++p_;
        return true;
      }
      return Error("expected , or ] in an array");
    }
  }

  bool Object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Object;
    ++p_;
    Blanks();
    if (p_ < s_.size() && s_[p_] == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      Blanks();
      if (p_ >= s_.size() || s_[p_] != '"') return Error("expected a key in an object");
      std::u16string key;
      if (!String(key)) return false;
      Blanks();
      if (p_ >= s_.size() || s_[p_] != ':') return Error("expected : after a key");
      ++p_;
      v.members.emplace_back(jw::Utf16ToUtf8(key), JsonValue{});
      if (!Value(v.members.back().second, depth + 1)) return false;
      Blanks();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < s_.size() && s_[p_] == '}') {
        ++p_;
        return true;
      }
      return Error("expected , or } in an object");
    }
  }

  bool Hex4(uint32_t& unit) {
    if (p_ + 4 > s_.size()) return Error("a \\u escape ends early");
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[p_++];
      uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
      else return Error("a \\u escape needs four hexadecimal digits");
      // Each digit shifts the earlier ones up by four bits: 3042 gives 3, 48, 772 and then 12354,
      // which is 0x3042.
      unit = unit * 16 + d;
    }
    return true;
  }

  // A string; \u escapes are code units, so an unpaired surrogate survives.
  bool String(std::u16string& out) {
    // Called with p_ on the opening quote. Plain stretches are converted in one piece, from run up
    // to p_, and escapes are appended between them. A stretch ends only at a quote or backslash,
    // both ASCII, so it cannot split a multibyte UTF-8 character.
    ++p_;
    std::size_t run = p_;
    const auto flush = [&] {
      jw::AppendUtf8ToUtf16(out, s_.substr(run, p_ - run));
    };
    while (p_ < s_.size()) {
      const char c = s_[p_];
      if (c == '"') {
        flush();
        ++p_;
        return true;
      }
      if (c == '\\') {
        flush();
        ++p_;
        // Leaves the while loop, so a text ending in a backslash is reported as a string without
        // its closing quote.
        if (p_ >= s_.size()) break;
        const char e = s_[p_++];
        switch (e) {
          case '"': out += u'"'; break;
          case '\\': out += u'\\'; break;
          case '/': out += u'/'; break;
          case 'b': out += u'\b'; break;
          case 'f': out += u'\f'; break;
          case 'n': out += u'\n'; break;
          case 'r': out += u'\r'; break;
          case 't': out += u'\t'; break;
          case 'u': {
            uint32_t unit = 0;
            if (!Hex4(unit)) return false;
            out += static_cast<char16_t>(unit);
            break;
          }
          default: return Error("an unknown escape in a string");
        }
        // The next stretch starts after the escape; otherwise flush would append the escape's own
        // characters too.
        run = p_;
        continue;
      }
      // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
      // taken for control characters. Raw tabs and newlines are refused and must be escaped.
      if (static_cast<unsigned char>(c) < 0x20) return Error("a control character in a string");
      ++p_;
    }
    return Error("a string without its closing quote");
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

bool ParseJson(std::string_view text, JsonValue& out, std::string& why, int64_t& line) {
  Parser p(text);
  // Clears what an earlier parse left, which the null case in Value relies on. After a failure out
  // holds the part read so far; why and line are set only then.
  out = JsonValue{};
  if (p.Document(out)) return true;
  why = p.why;
  line = p.Line();
  return false;
}

}  // namespace jwcx

// ---- a state as dump prints it ----

namespace jwcx {
namespace {

namespace mem = jw::members;

// Overloads of Read convert one tree value into the type of the target, and why keeps the reason
// of the failure. A nested record passes its member's name down as what, so a message names the
// innermost member and not the whole path.
class StateReader {
 public:
  std::string why;

  bool Read(const JsonValue& v, double& out, std::string_view what) {
    if (v.kind == JsonValue::Kind::Number) {
      const char* b = v.number.data();
      const char* e = b + v.number.size();
      if (const auto r = std::from_chars(b, e, out); r.ec == std::errc() && r.ptr == e) return true;
    }
    return Wrong(what, "a number");
  }
  bool Read(const JsonValue& v, int32_t& out, std::string_view what) {
    if (v.kind == JsonValue::Kind::Number) {
      const char* b = v.number.data();
      const char* e = b + v.number.size();
      // The whole text must be used up: 1.0 and 1e3 stop at the point or the e and are refused,
      // and 2147483648 fails with a range error.
      if (const auto r = std::from_chars(b, e, out); r.ec == std::errc() && r.ptr == e) return true;
    }
    return Wrong(what, "a 32-bit integer");
  }
  bool Read(const JsonValue& v, bool& out, std::string_view what) {
    if (v.kind != JsonValue::Kind::Bool) return Wrong(what, "true or false");
    out = v.b;
    return true;
  }
  bool Read(const JsonValue& v, std::u16string& out, std::string_view what) {
    if (v.kind != JsonValue::Kind::String) return Wrong(what, "a string");
    out = v.text;
    return true;
  }
  // A record: its members by name, in any order; what is left out stays.
  template <class T>
    requires mem::kIsRecord<T>
  bool Read(const JsonValue& v, T& out, std::string_view what) {
    if (v.kind != JsonValue::Kind::Object) return Wrong(what, "an object");
    for (const auto& [key, item] : v.members) {
      bool known = false, ok = true;
      mem::ForEachMember<T>([&](const char* name, auto m) {
        // ForEachMember cannot be left early, so known turns the remaining visits into no-ops once
        // a name has matched.
        if (known || key != name) return;
        known = true;
        ok = Read(item, out.*m, name);
      });
      if (!known) return Unknown(what, key);
      if (!ok) return false;
    }
    return true;
  }

  // The entries of a table: an array from index first on, or (as brief
  // prints it) an object keyed by index. each(index, value).
  template <class Each>
  bool Table(const JsonValue& v, std::size_t first, std::size_t size, std::string_view what, Each&& each) {
    if (v.kind == JsonValue::Kind::Array) {
      if (v.items.size() > size) return Wrong(what, "at most " + std::to_string(size) + " entries");
      // With first 1 and size 9, item 0 goes to index 1, and an object may use the keys 1 to 9. A
      // shorter array leaves the later entries as they were.
      for (std::size_t i = 0; i < v.items.size(); ++i)
        if (!each(first + i, v.items[i])) return false;
      return true;
    }
    if (v.kind != JsonValue::Kind::Object) return Wrong(what, "an array or an object keyed by index");
    for (const auto& [key, item] : v.members) {
      std::size_t index = 0;
      const auto r = std::from_chars(key.data(), key.data() + key.size(), index);
      // An empty key, a sign, trailing characters and an index too large for size_t are all
      // refused, along with one outside the range.
      if (r.ec != std::errc() || r.ptr != key.data() + key.size() || index < first || index >= first + size)
        return Wrong(std::string(what) + " key '" + key + "'",
                     "an index from " + std::to_string(first) + " to " + std::to_string(first + size - 1));
      if (!each(index, item)) return false;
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

// What a hand-written entity leaves out is what a fresh object gives it:
// the working attributes, and for a text (a dimension's too) the working
// style with its sizes, colour and font.
struct FreshEntity {
  jw::TJwwEntAttr att;
  jw::TJwwEntText text;

  explicit FreshEntity(const jw::TJGdata& fresh) {
    const jw::TJwwWorkState w{};
    att.IPNo = w.IPNo, att.LGrp = w.LGrp, att.Lay = w.Lay, att.Col = w.Col, att.Ltp = w.Ltp, att.Wid = w.Wid;
    att.Attr = w.Attr;
    // Copied once att is complete and before the style is applied, as the style's colour then
    // replaces only text.att.Col.
    text.att = att;
    text.cc = w.Mbs, text.cn = w.Mjs, text.fo = w.Font;
    // A style number of 0, or one outside kTextStyles, takes the sizes and colour held in the work
    // state itself instead of a Mojisyu entry.
    const bool table = w.Mjs != 0 && jw::records::kTextStyles.Holds(w.Mjs);
    const jw::TJwwMojisyu style =
        table ? fresh.Mojisyu[static_cast<std::size_t>(w.Mjs)] : jw::TJwwMojisyu{w.MjsW, w.MjsH, w.MjsD, w.MjsC};
    text.mw = style.W, text.mh = style.H, text.md = style.D, text.att.Col = style.C;
  }

  template <class T>
  void Fill(T& e) const {
    // The attribute and text types are tested before the general record case, so they are assigned
    // whole and not searched member by member. Members that are no records keep their value.
    mem::ForEachMember<T>([&](const char*, auto m) {
      using M = std::decay_t<decltype(e.*m)>;
      if constexpr (std::is_same_v<M, jw::TJwwEntAttr>) e.*m = att;
      else if constexpr (std::is_same_v<M, jw::TJwwEntText>) e.*m = text;
      else if constexpr (mem::kIsRecord<M>) Fill(e.*m);
    });
    // A dimension's text is read from the key that closes it.
    if constexpr (std::is_same_v<T, jw::TJwwEntDim>) e.txt.no = jw::records::TextKind(u"cs");
  }
};

}  // namespace

bool ReadState(const JsonValue& doc, jw::TJGdata& g, jw::TJwwWorkState& working, bool& haveWorking, std::string& why) {
  StateReader r;
  working = jw::TJwwWorkState{};
  haveWorking = false;
  // Taken before any key is read, so the defaults come from g as passed in and from a default work
  // state, even when the document gives its own Mojisyu or working state.
  const FreshEntity fresh(g);
  // The counts given, checked against their arrays once all is read.
  std::vector<std::pair<const char*, int32_t>> counts;
  bool haveEntNo = false;
  if (doc.kind != JsonValue::Kind::Object) {
    why = "the document: expected an object";
    return false;
  }
  for (const auto& [key, v] : doc.members) {
    bool known = false, ok = true;
    mem::ForEachField([&](const auto& f) {
      using D = std::decay_t<decltype(f)>;
      if (known) return;
      if constexpr (requires { f.count; }) {
        // A given count is only remembered, not stored in g: the array's own length sets the
        // count, and the two are compared at the end.
        if (key == f.countName) {
          known = true;
          int32_t n = 0;
          ok = r.Read(v, n, key);
          counts.emplace_back(f.countName, n);
          return;
        }
      }
      if (key != f.name) return;
      known = true;
      // The order of these branches sorts the fields: the working state, which lies outside g,
      // then tables with a first index, counted arrays, tables of fixed length, and single values.
      if constexpr (std::is_same_v<D, mem::Working>) {
        haveWorking = true;
        ok = r.Read(v, working, key);
      } else if constexpr (requires { f.first; }) {
        auto& table = g.*f.p;
        ok = r.Table(v, f.first, table.size() - f.first, key,
                     [&](std::size_t i, const JsonValue& x) { return r.Read(x, table[i], key); });
      } else if constexpr (requires { f.count; }) {
        if (v.kind != JsonValue::Kind::Array) {
          ok = r.Wrong(key, "an array");
          return;
        }
        auto& arr = g.*f.p;
        const auto n = static_cast<int32_t>(v.items.size());
        if (!arr.SetLength(n)) throw std::bad_alloc();
        g.*f.count = n;
        haveEntNo = haveEntNo || std::is_same_v<D, mem::Entities<jw::TJwwEntNo>>;
        for (int32_t i = 0; ok && i < n; ++i) {
          using E = std::decay_t<decltype(arr[i])>;
          // Defaults go in before Read, which overwrites just the keys present. A text takes
          // fresh.text whole, since Fill would look only at its members; an order entry gets no
          // defaults.
          if constexpr (std::is_same_v<E, jw::TJwwEntText>) arr[i] = fresh.text;
          else if constexpr (!std::is_same_v<E, jw::TJwwEntNo>) fresh.Fill(arr[i]);
          ok = r.Read(v.items[static_cast<std::size_t>(i)], arr[i], key);
        }
      } else if constexpr (requires { (g.*f.p).Length(); }) {
        auto& table = g.*f.p;
        ok = r.Table(v, 0, static_cast<std::size_t>(table.Length()), key, [&](std::size_t i, const JsonValue& x) {
          return r.Read(x, table[static_cast<int32_t>(i)], key);
        });
      } else {
        ok = r.Read(v, g.*f.p, key);
        // The count of the order list is checked against it below.
        if constexpr (std::is_same_v<D, mem::Scalar<int32_t>>)
          if (ok && f.p == &jw::TJGdata::EntN) counts.emplace_back(f.name, g.EntN);
      }
    });
    if (!known) {
      why = "the document: unknown key '" + key + "'";
      return false;
    }
    if (!ok) {
      why = r.why;
      return false;
    }
  }
  // Entities given without their order are read kind by kind.
  if (!haveEntNo) {
    int32_t total = 0;
    // The first pass sizes EntNo and the second fills it, with EntN as the write position. Two
    // entities of one kind followed by one of the next give {kind, 0}, {kind, 1}, {next kind, 0}.
    jw::ForEachEntityArray(g, [&](const auto&, const int32_t& count, int32_t) { total += count; });
    if (!g.EntNo.SetLength(total)) throw std::bad_alloc();
    g.EntN = 0;
    jw::ForEachEntityArray(g, [&](const auto&, const int32_t& count, int32_t kind) {
      for (int32_t i = 0; i < count; ++i) g.EntNo[g.EntN++] = {kind, i};
    });
  }
  // Runs after EntNo is built, so an EntN given without its list must equal the total just
  // computed. A count of 3 beside an array of 2 entries fails; a count left out is not checked.
  for (const auto& [name, n] : counts) {
    int32_t held = 0;
    const char* of = nullptr;
    mem::ForEachField([&](const auto& f) {
      if constexpr (requires { f.count; })
        if (std::string_view(f.countName) == name) held = (g.*f.p).Length(), of = f.name;
    });
    if (n != held) {
      why = std::string(name) + ": " + std::to_string(n) + ", but " + of + " has " + std::to_string(held) +
            (held == 1 ? " entry" : " entries");
      return false;
    }
  }
  return true;
}

}  // namespace jwcx
