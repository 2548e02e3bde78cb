#include "json_read.h"

#include "jw/Utf.h"

namespace jwcx {

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

namespace {

constexpr int kMaxDepth = 64;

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
    if (c == 'n') return Literal("null");
    if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = p_;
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
      unit = unit * 16 + d;
    }
    return true;
  }

  // A string; \u escapes are code units, so an unpaired surrogate survives.
  bool String(std::u16string& out) {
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
        run = p_;
        continue;
      }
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
  out = JsonValue{};
  if (p.Document(out)) return true;
  why = p.why;
  line = p.Line();
  return false;
}

}  // namespace jwcx
