/*
 * Turns script text into a list of closures that the caller runs later against an exchange object.
 * ParseScript cuts the text into lines, Tokenize cuts a line into fields, and ParseCall looks the
 * first field up in kOps, or hands it to ParseSet when it is the word set. ParseValue converts
 * each argument by the kind letter of the signature, and the converted values are copied into the
 * closure, so running needs neither the text nor the tokens. Parsing touches no exchange object,
 * which lets a caller refuse a whole script before any call has run.
 */
#include "script.h"

#include <cstdint>
#include <set>
#include <utility>

#include "fields.h"
#include "jw/Platform.h"
#include "report.h"
#include "jw/Numbers.h"
#include "jw/Utf.h"

namespace jwcx {

namespace {

using jw::TJGdata;

// One converted argument. ParseValue fills just the member that belongs to the kind letter and the
// others keep their defaults, so a handler that reads the wrong member gets 0, false or an empty
// text without any error.
struct Value {
  int32_t i = 0;
  double d = 0;
  bool b = false;
  std::u16string s;
};
using Values = std::vector<Value>;

// Argument kinds in an operation's signature: i integer, r real, b true/false, t text.
struct Op {
  // Not unique: entries that share a name are overloads, told apart by the number and kinds of
  // their arguments.
  const char* name;
  // One letter per argument, so the length of the string is also the number of arguments the
  // operation takes.
  const char* sig;
  // A plain function pointer is enough because the handlers in the table capture nothing. It is
  // nullptr in the entries that fill checked.
  void (*fn)(TJGdata&, const Values&);
  // Used instead of fn by the operations that can fail (file access): why
  // the file in the first argument failed, or nullptr.
  const char* (*checked)(TJGdata&, const Values&) = nullptr;
};

// These accessors check neither index nor kind. They rely on ParseCall, which passes exactly as
// many values as the signature has letters.
int32_t I(const Values& a, size_t k) { return a[k].i; }
double R(const Values& a, size_t k) { return a[k].d; }
bool B(const Values& a, size_t k) { return a[k].b; }
const std::u16string& T(const Values& a, size_t k) { return a[k].s; }

// clang-format off
const Op kOps[] = {
  {"DataInit", "", [](TJGdata& g, const Values&) { g.DataInit(); }},
  {"StopJwwGaibu", "", [](TJGdata& g, const Values&) { g.StopJwwGaibu(); }},
  {"OpenTempFile", "t", nullptr, [](TJGdata& g, const Values& a) -> const char* {
     const jw::ReadStatus st = LoadExchange(g, T(a, 0));
     return st == jw::ReadStatus::Ok ? nullptr : ReadFailure(st); }},
  {"SaveTempFile", "t", nullptr, [](TJGdata& g, const Values& a) -> const char* {
     // Output is noted only after a successful save. From then on, running out of memory in a
     // later call gives status 3 instead of 2.
     if (!g.SaveTempFile(T(a, 0))) return kWriteFailure;
     NoteOutput();
     return nullptr; }},
  {"S_Init", "", [](TJGdata& g, const Values&) { g.S_Init(); }},
  {"SendMem", "t", [](TJGdata& g, const Values& a) { g.SendMem(T(a, 0)); }},
  {"S_Comment", "t", [](TJGdata& g, const Values& a) { g.S_Comment(T(a, 0)); }},

  {"S_Area", "", [](TJGdata& g, const Values&) { g.S_Area(); }},
  {"S_LGrp", "i", [](TJGdata& g, const Values& a) { g.S_LGrp(I(a, 0)); }},
  {"S_Lay", "i", [](TJGdata& g, const Values& a) { g.S_Lay(I(a, 0)); }},
  {"S_Col", "ii", [](TJGdata& g, const Values& a) { g.S_Col(I(a, 0), I(a, 1)); }},
  {"S_Ltp", "ii", [](TJGdata& g, const Values& a) { g.S_Ltp(I(a, 0), I(a, 1)); }},
  {"S_Wid", "i", [](TJGdata& g, const Values& a) { g.S_Wid(I(a, 0)); }},
  {"S_Mjs", "irrrii", [](TJGdata& g, const Values& a) {
     // Accessor and index have to follow the signature letter by letter: in 'irrrii' argument 0 is
     // read with I, 1 to 3 with R, and 4 and 5 with I.
     g.S_Mjs(I(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5)); }},
  {"S_Mbs", "i", [](TJGdata& g, const Values& a) { g.S_Mbs(I(a, 0)); }},
  {"S_Font", "t", [](TJGdata& g, const Values& a) { g.S_Font(T(a, 0)); }},
  {"S_PCol", "ii", [](TJGdata& g, const Values& a) { g.S_PCol(I(a, 0), I(a, 1)); }},
  {"S_SCol", "i", [](TJGdata& g, const Values& a) { g.S_SCol(I(a, 0)); }},
  {"S_SColRGB", "iii", [](TJGdata& g, const Values& a) { g.S_SColRGB(I(a, 0), I(a, 1), I(a, 2)); }},
  {"S_Attr", "i", [](TJGdata& g, const Values& a) { g.S_Attr(I(a, 0)); }},
  {"S_Attr", "bbbbb", [](TJGdata& g, const Values& a) { g.S_Attr(B(a, 0), B(a, 1), B(a, 2), B(a, 3), B(a, 4)); }},
  {"S_Attr", "iiiii", [](TJGdata& g, const Values& a) { g.S_Attr(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4)); }},

  {"S_Line", "rrrr", [](TJGdata& g, const Values& a) { g.S_Line(R(a, 0), R(a, 1), R(a, 2), R(a, 3)); }},
  {"S_PLineStart", "", [](TJGdata& g, const Values&) { g.S_PLineStart(); }},
  {"S_PLineEnd", "", [](TJGdata& g, const Values&) { g.S_PLineEnd(); }},
  {"S_PLine", "", [](TJGdata& g, const Values&) { g.S_PLine(); }},
  {"S_PLineReset", "", [](TJGdata& g, const Values&) { g.S_PLineReset(); }},
  {"S_PLineSet", "rrrr", [](TJGdata& g, const Values& a) { g.S_PLineSet(R(a, 0), R(a, 1), R(a, 2), R(a, 3)); }},
  {"S_Ten", "rr", [](TJGdata& g, const Values& a) { g.S_Ten(R(a, 0), R(a, 1)); }},
  {"S_Mark", "rrrri", [](TJGdata& g, const Values& a) { g.S_Mark(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4)); }},
  {"S_Circle", "rrr", [](TJGdata& g, const Values& a) { g.S_Circle(R(a, 0), R(a, 1), R(a, 2)); }},
  {"S_Arc", "rrrrrrr", [](TJGdata& g, const Values& a) {
     g.S_Arc(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6)); }},
  {"S_Text", "irrrrt", [](TJGdata& g, const Values& a) {
     // The text comes last because a quoted field swallows the rest of the line; no argument could
     // follow it.
     g.S_Text(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), T(a, 5)); }},
  {"S_Dim", "rrrrrrrrt", [](TJGdata& g, const Values& a) {
     g.S_Dim(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7), T(a, 8)); }},
  {"S_Solid2", "rrrr", [](TJGdata& g, const Values& a) { g.S_Solid2(R(a, 0), R(a, 1), R(a, 2), R(a, 3)); }},
  {"S_Solid3", "rrrrrr", [](TJGdata& g, const Values& a) {
     g.S_Solid3(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5)); }},
  {"S_Solid4", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.S_Solid4(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
  {"S_SolidC", "rrrrrrri", [](TJGdata& g, const Values& a) {
     g.S_SolidC(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), I(a, 7)); }},
  {"S_SolidD", "rrrrrrri", [](TJGdata& g, const Values& a) {
     g.S_SolidD(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), I(a, 7)); }},
  {"S_SolidO", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.S_SolidO(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
  {"S_SolidG", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.S_SolidG(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
  {"S_EntAll", "iiiiiiii", [](TJGdata& g, const Values& a) {
     g.S_EntAll(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7)); }},
  {"S_EntAllp", "iiiiiiii", [](TJGdata& g, const Values& a) {
     g.S_EntAllp(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7)); }},

  {"A_LGrp", "i", [](TJGdata& g, const Values& a) { g.A_LGrp(I(a, 0)); }},
  {"A_Lay", "i", [](TJGdata& g, const Values& a) { g.A_Lay(I(a, 0)); }},
  {"A_Col", "ii", [](TJGdata& g, const Values& a) { g.A_Col(I(a, 0), I(a, 1)); }},
  {"A_Ltp", "ii", [](TJGdata& g, const Values& a) { g.A_Ltp(I(a, 0), I(a, 1)); }},
  {"A_Wid", "i", [](TJGdata& g, const Values& a) { g.A_Wid(I(a, 0)); }},
  {"A_Mjs", "irrrii", [](TJGdata& g, const Values& a) {
     g.A_Mjs(I(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5)); }},
  {"A_Mbs", "i", [](TJGdata& g, const Values& a) { g.A_Mbs(I(a, 0)); }},
  {"A_Font", "t", [](TJGdata& g, const Values& a) { g.A_Font(T(a, 0)); }},
  {"A_PCol", "ii", [](TJGdata& g, const Values& a) { g.A_PCol(I(a, 0), I(a, 1)); }},
  {"A_SCol", "i", [](TJGdata& g, const Values& a) { g.A_SCol(I(a, 0)); }},
  {"A_SColRGB", "iii", [](TJGdata& g, const Values& a) { g.A_SColRGB(I(a, 0), I(a, 1), I(a, 2)); }},
  {"A_Attr", "i", [](TJGdata& g, const Values& a) { g.A_Attr(I(a, 0)); }},
  {"A_Line", "rrrr", [](TJGdata& g, const Values& a) { g.A_Line(R(a, 0), R(a, 1), R(a, 2), R(a, 3)); }},
  {"A_Ten", "rr", [](TJGdata& g, const Values& a) { g.A_Ten(R(a, 0), R(a, 1)); }},
  {"A_Mark", "rrrri", [](TJGdata& g, const Values& a) { g.A_Mark(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4)); }},
  {"A_Circle", "rrr", [](TJGdata& g, const Values& a) { g.A_Circle(R(a, 0), R(a, 1), R(a, 2)); }},
  {"A_Arc", "rrrrrrr", [](TJGdata& g, const Values& a) {
     g.A_Arc(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6)); }},
  {"A_Text", "irrrrt", [](TJGdata& g, const Values& a) {
     g.A_Text(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), T(a, 5)); }},
  {"A_Dim", "rrrrrrrrt", [](TJGdata& g, const Values& a) {
     g.A_Dim(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7), T(a, 8)); }},
  {"A_Solid2", "rrrr", [](TJGdata& g, const Values& a) { g.A_Solid2(R(a, 0), R(a, 1), R(a, 2), R(a, 3)); }},
  {"A_Solid3", "rrrrrr", [](TJGdata& g, const Values& a) {
     g.A_Solid3(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5)); }},
  {"A_Solid4", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.A_Solid4(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
  {"A_SolidC", "rrrrrrri", [](TJGdata& g, const Values& a) {
     g.A_SolidC(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), I(a, 7)); }},
  {"A_SolidD", "rrrrrrri", [](TJGdata& g, const Values& a) {
     g.A_SolidD(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), I(a, 7)); }},
  {"A_SolidO", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.A_SolidO(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
  {"A_SolidG", "rrrrrrrr", [](TJGdata& g, const Values& a) {
     g.A_SolidG(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7)); }},
};

// clang-format on

struct Token {
  std::u16string text;
  // Set when the field began with a double quote. The parser looks at it only for the first field,
  // where it keeps a quoted text from being taken as an operation, as set or as a comment.
  bool quoted = false;
};

// Only space and tab separate fields; a full-width space stays part of its field.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Example: 'S_Text 0 -50 30 1 0 "100 x 50' gives seven tokens, the last being '100 x 50' with its
// blanks kept. That leaves six arguments, matching 'irrrrt'. A line of blanks gives an empty list.
std::vector<Token> Tokenize(std::u16string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == u'"') {
      // Later quotes and trailing blanks belong to the text. When the quote is the last character,
      // i + 1 equals the line's length, which substr accepts, and the token holds the empty text.
      out.push_back({std::u16string(line.substr(i + 1)), true});
      break;
    }
    // The character at i is not blank, so an unquoted token has at least one character.
    // ParseScript depends on this when it looks at the first one.
    size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    out.push_back({std::u16string(line.substr(i, j - i)), false});
    i = j;
  }
  return out;
}

// Tokens are UTF-16 while messages are UTF-8, so the text is converted as it is put between
// quotes.
std::string Quote(std::u16string_view s) {
  std::string q(1, '\'');
  jw::AppendUtf16ToUtf8(q, s);
  q.push_back('\'');
  return q;
}

// Decimal with an optional sign, within 32 bits.
bool ParseInt(std::u16string_view s, int32_t& out, std::string& why) {
  const jw::NumberResult<int32_t> r = jw::ReadInt(s, jw::kSigned);
  switch (r.status) {
    case jw::NumberStatus::Ok:
      out = r.value;
      return true;
    case jw::NumberStatus::OutOfRange:
      why = Quote(s) + " is out of range for a 32-bit integer";
      return false;
    default:
      why = Quote(s) + " is not an integer";
      return false;
  }
}

// The grammar StrToFloatSafe reads (without leading blanks), but a mistyped
// number is reported instead of silently becoming 0, and so is a value too
// large for a Double. One too small rounds to 0 as any other rounding does.
bool ParseReal(std::u16string_view s, double& out, std::string& why) {
  const jw::NumberResult<double> r = jw::ReadFloat(s, jw::kSigned);
  switch (r.status) {
    case jw::NumberStatus::Ok:
      out = r.value;
      return true;
    case jw::NumberStatus::OutOfRange:
      // One status covers both ends of the range, and the value tells them apart: 1e-400 arrives
      // as 0 and is accepted, 1e400 is refused. Storing a literal 0 also drops the sign of a tiny
      // negative number.
      if (r.value == 0) {
        out = 0;
        return true;
      }
      why = Quote(s) + " is out of range for a Double";
      return false;
    default:
      why = Quote(s) + " is not a number";
      return false;
  }
}

// On failure why holds the reason and the caller adds which argument or field it concerns. The
// token's quoted flag is not consulted, so a quoted number is read like a plain one.
bool ParseValue(char kind, const Token& t, Value& v, std::string& why) {
  switch (kind) {
    case 'i':
      return ParseInt(t.text, v.i, why);
    case 'r':
      return ParseReal(t.text, v.d, why);
    case 'b':
      // Exact lower-case words only; 1 and 0 are refused. This keeps the two five-argument forms
      // of S_Attr apart, since no field fits both kinds.
      if (t.text == u"true" || t.text == u"false") {
        v.b = t.text == u"true";
        return true;
      }
      why = "expected true or false, got " + Quote(t.text);
      return false;
    default:
      // Text cannot fail. A kind letter without a case of its own also ends up here and is treated
      // as text.
      v.s = t.text;
      return true;
  }
}

// The set is sorted and free of duplicates, so the two five-argument forms of S_Attr count once:
// {1, 5} becomes '1 or 5 arguments', and {1, 2, 3} would become '1, 2 or 3 arguments'.
std::string ArityText(const std::set<size_t>& arities) {
  std::string s;
  size_t k = 0;
  for (size_t n : arities) {
    if (k > 0) s += k + 1 == arities.size() ? " or " : ", ";
    s += std::to_string(n);
    ++k;
  }
  return s + (arities.size() == 1 && *arities.begin() == 1 ? " argument" : " arguments");
}

bool ParseSet(const std::vector<Token>& toks, ScriptCall& call, std::string& why) {
  // The three tokens are set, the field and the value, so a text value containing blanks has to
  // start with a double quote.
  if (toks.size() != 3) {
    why = "set takes a field and a value, got " + std::to_string(toks.size() - 1) + " argument(s)";
    return false;
  }
  for (const PublicField& f : PublicFields()) {
    // A field that exists but is not settable is passed over, and the script gets the same
    // 'unknown field' message as for a misspelt name. Case matters.
    if (!f.settable || toks[1].text != jw::Utf8ToUtf16(f.name)) continue;
    Value v;
    if (!ParseValue(f.kind, toks[2], v, why)) {
      why = "value of " + std::string(f.name) + ": " + why;
      return false;
    }
    // The closure keeps this pointer, not a copy of the entry, so the table behind PublicFields
    // has to outlive the list of calls.
    const PublicField* field = &f;
    call.run = [field, v](TJGdata& g, std::string&) {
      // The same kind letter chose how the value was parsed, so it also names the member of v that
      // was filled. The entry's member pointer for that kind must be set.
      switch (field->kind) {
        case 'b': g.*field->b = v.b; break;
        case 'i': g.*field->i = v.i; break;
        case 'r': g.*field->r = v.d; break;
        default: g.*field->t = v.s; break;
      }
      return true;
    };
    return true;
  }
  why = "set: unknown field " + Quote(toks[1].text);
  return false;
}

// Needs at least one token. Tries the table entries in order and binds the first whose count and
// kinds all fit; otherwise why gets the most telling reason found on the way.
bool ParseCall(const std::vector<Token>& toks, ScriptCall& call, std::string& why) {
  const std::string name = jw::Utf16ToUtf8(toks[0].text);
  call.name = name;
  // A quoted first field is no operation: it skips this branch and every table entry, and is
  // reported as unknown.
  if (!toks[0].quoted && name == "set") return ParseSet(toks, call, why);
  const size_t argc = toks.size() - 1;
  std::set<size_t> arities;
  // Among overloads of the same arity, report the one that matched longest.
  size_t bestPos = 0;
  std::string bestWhy;
  bool known = false;
  for (const Op& op : kOps) {
    if (toks[0].quoted || name != op.name) continue;
    known = true;
    const std::string sig = op.sig;
    // Recorded before the count is compared, so that the message can list every count the name
    // accepts.
    arities.insert(sig.size());
    if (sig.size() != argc) continue;
    // Fresh for each overload, so values from a half-matched one cannot leak into the next.
    Values vals(argc);
    size_t k = 0;
    std::string w;
    for (; k < argc; ++k)
      if (!ParseValue(sig[k], toks[k + 1], vals[k], w)) break;
    // Also true when there are no arguments: the loop above does not run and both sides are 0, as
    // for DataInit.
    if (k == argc) {
      if (op.checked) {
        auto fn = op.checked;
        // The values are captured by copy because vals ends with this pass of the loop.
        call.run = [fn, vals](TJGdata& g, std::string& msg) {
          const char* failure = fn(g, vals);
          if (failure == nullptr) return true;
          // Takes the first argument as the file's name, so an operation using checked must have a
          // text there.
          msg = jw::Utf16ToUtf8(vals[0].s) + ": " + failure;
          return false;
        };
      } else {
        auto fn = op.fn;
        call.run = [fn, vals](TJGdata& g, std::string&) {
          fn(g, vals);
          return true;
        };
      }
      return true;
    }
    // For 'S_Attr 1 2 x 4 5' the Boolean form stops at k = 0 and the integer form at k = 2, so the
    // message names argument 3 as not an integer. On a tie the later entry wins.
    if (bestWhy.empty() || k >= bestPos) {
      bestPos = k;
      bestWhy = "argument " + std::to_string(k + 1) + " of " + name + ": " + w;
    }
  }
  if (!known) {
    why = "unknown operation " + Quote(toks[0].text);
  } else if (bestWhy.empty()) {
    // The name is known but no overload takes this many arguments: 'S_Attr 1 2' gives 'S_Attr
    // takes 1 or 5 arguments, got 2'.
    why = name + " takes " + ArityText(arities) + ", got " + std::to_string(argc);
  } else {
    why = bestWhy;
  }
  return false;
}

// The valid UTF-8 lines survive a round trip unchanged; anything else does not.
bool IsValidUtf8(std::string_view s) { return jw::Utf16ToUtf8(jw::Utf8ToUtf16(s)) == s; }

}  // namespace

// Built from the tables the parser itself reads, so the list cannot drift from what a script
// accepts. An overloaded name appears once per form, S_Attr three times, and a settable field
// appears as 'set NAME' with its one kind letter.
std::vector<ScriptSignature> ScriptSignatures() {
  std::vector<ScriptSignature> out;
  for (const Op& op : kOps) out.push_back({op.name, op.sig});
  for (const PublicField& f : PublicFields())
    if (f.settable) out.push_back({std::string("set ") + f.name, std::string(1, f.kind)});
  return out;
}

// Stops at the first wrong line. calls then still holds the lines before it, so a caller may use
// the list only when the result is true; err is written only on failure.
bool ParseScript(std::string_view text, std::vector<ScriptCall>& calls, ScriptError& err) {
  calls.clear();
  const jw::DetectedEncoding detected = jw::DetectEncoding(text);
  // A UTF-8 mark left in place would become part of the first field and make its operation
  // unknown. Text detected as another encoding is not converted and goes on to the check of each
  // line.
  if (detected.encoding == jw::TextEncoding::Utf8) text.remove_prefix(detected.markLength);
  int lineNo = 0;
  size_t pos = 0;
  // The last line needs no line break, and a break at the very end does not add an empty line.
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view raw = text.substr(pos, end - pos);
    pos = end;
    // CR LF, LF or CR ends a line.
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      // CR LF is consumed as one break; counted as two, it would double the line numbers in
      // messages.
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (pos < text.size()) {
      ++pos;
    }
    // Counted before blank lines and comments are skipped, so the number matches what an editor
    // shows.
    ++lineNo;
    // Checked line by line so that the message can name the line. Comment lines are held to it
    // too.
    if (!IsValidUtf8(raw)) {
      err = {lineNo, "the line is not valid UTF-8"};
      return false;
    }
    const std::u16string line = jw::Utf8ToUtf16(raw);
    const std::vector<Token> toks = Tokenize(line);
    // The order of the tests matters: a quoted first field may be empty, and only an unquoted one
    // surely has a character to look at. '#' starts a comment only as the first character of the
    // first field; after 'S_Lay 2' it would count as another argument.
    if (toks.empty() || (!toks[0].quoted && toks[0].text[0] == u'#')) continue;
    ScriptCall call;
    call.line = lineNo;
    std::string why;
    if (!ParseCall(toks, call, why)) {
      err = {lineNo, why};
      return false;
    }
    calls.push_back(std::move(call));
  }
  return true;
}

}  // namespace jwcx
