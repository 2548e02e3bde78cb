// What the host-file writer says and checks besides writing: numbers and
// texts as the records and the refusals spell them, the file's encodings,
// and the checks of a state's values against what the file can hold and
// what it reads back as. Not part of the public interface.
#pragma once
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "exchange/JwwRecords.h"
#include "host/JwwMembers.h"
#include "host/JwwStateWalk.h"
#include "jw/JwwGaibu.h"
#include "jw/Platform.h"

namespace jw::detail::hostfile {

namespace mem = members;

// A state with every default, as TJGdata's constructor leaves it.
const TJGdata& Fresh();

// v as to_chars writes it: for a Double the shortest text that reads back
// as the same Double, -0 included.
template <class T>
std::string Chars(T v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
std::u16string Wide(const std::string& ascii);
std::u16string Num(double v);
std::u16string Dec(int64_t v);
// The same after the blank that separates fields.
std::u16string Spaced(double v);
std::u16string Spaced(int32_t v);
// Values as the refusals spell them: strings quoted and cut at 40 characters.
std::string Words(int64_t v);
std::string Words(double v);
std::string Words(int32_t v);
std::string Words(bool v);
std::string Words(const std::u16string& s);
// name[i]
std::string Indexed(std::string_view name, int64_t i);
std::string CodePoint(char16_t c);
std::string RangeText(const records::Range& r);
std::string EncodingName(TextEncoding e);
// The lines as the file holds them in the encoding, each ended by CR LF.
std::string Encode(const std::vector<std::u16string>& lines, TextEncoding e);
// The first character of s that does not come back from the encoding as
// it was, or npos.
std::size_t FirstLost(std::u16string_view s, TextEncoding e);
// What the reader's splitter leaves out of a field: control characters,
// line breaks and tabs included.
inline bool Dropped(char16_t c) { return c < u' '; }

struct Refusal {
  std::string field, reason;
};

// ---- the checks on the state's own values ----

// Texts the reader would cut, and numbers the file cannot spell.
struct ValueCheck {
  Refusal& out;
  template <class T>
  bool Leaf(const mem::Path& p, const T& v, const T&) {
    if constexpr (std::is_same_v<T, double>) {
      if (!std::isfinite(v)) {
        out = {p.Text(), Words(v) + " is no finite number: the host's file has no spelling for it"};
        return false;
      }
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      for (const char16_t c : v) {
        if (!Dropped(c)) continue;
        out = {p.Text(), c == u'\r' || c == u'\n'
                             ? "a line break (" + CodePoint(c) +
                                   "): it would end the record there, and what follows would read as records of its own"
                             : "a control character (" + CodePoint(c) + "), which the reader drops"};
        return false;
      }
    }
    return true;
  }
  bool Count(const mem::Path&, int32_t, int32_t) { return true; }
};

// Texts the encoding cannot hold.
struct EncodingCheck {
  TextEncoding encoding;
  Refusal* out;  // null: only whether all can be held
  template <class T>
  bool Leaf(const mem::Path& p, const T& v, const T&) {
    if constexpr (std::is_same_v<T, std::u16string>) {
      const std::size_t at = FirstLost(v, encoding);
      if (at == std::u16string::npos) return true;
      if (out)
        *out = {p.Text(), CodePoint(v[at]) + " cannot be written in " + EncodingName(encoding) +
                              (encoding == TextEncoding::Ansi ? " (it would read back as another character)" : "")};
      return false;
    }
    return true;
  }
  bool Count(const mem::Path&, int32_t, int32_t) { return true; }
};

// The first value in which got differs from want.
struct Difference {
  Refusal& out;
  template <class T>
  bool Leaf(const mem::Path& p, const T& want, const T& got) {
    if (mem::Same(want, got)) return true;
    out = {p.Text(), "reads back as " + Words(got) + ", not " + Words(want)};
    return false;
  }
  bool Count(const mem::Path& p, int32_t want, int32_t got) {
    if (want == got) return true;
    out = {p.Text(), "reads back with " + Words(got) + " entries, not " + Words(want)};
    return false;
  }
};

// The names of the entity arrays by kind code, and entity i's path.
const std::array<const char*, 16>& KindNames();
std::string EntityPath(int32_t kind, int32_t i);

}  // namespace jw::detail::hostfile
