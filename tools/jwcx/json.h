// A small streaming JSON writer for jwcx (header only): UTF-8 out, UTF-16 texts in,
// doubles in the shortest form that reads back to the same value.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "report.h"

namespace jwcx {

class JsonWriter {
 public:
  explicit JsonWriter(std::FILE* out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);

  void Int(int64_t v);
  void Double(double v);
  void Bool(bool v);
  void String(std::u16string_view s);

  template <class T>
  void Member(std::string_view key, const T& v) {
    Key(key);
    Value(v);
  }

  // Writes what is buffered; false when the output failed at any point.
  bool Finish();

 private:
  void Value(int32_t v) { Int(v); }
  void Value(double v) { Double(v); }
  void Value(bool v) { Bool(v); }
  void Value(const std::u16string& v) { String(v); }
  void BeforeValue(bool container);
  void Open(char c);
  void Close(char c);
  void Spill();

  std::FILE* out_;
  std::string buf_;
  // Per open container: whether it has an element yet.
  std::vector<bool> hasElement_;
  bool afterKey_ = false;
  bool failed_ = false;
};

// Appends s as a JSON string literal. Unpaired surrogates are kept as \u
// escapes, so no code unit of the text is lost.
void AppendJsonString(std::string& out, std::u16string_view s);
// Appends v in the shortest form that reads back to the same double.
void AppendJsonDouble(std::string& out, double v);

namespace json_detail {

inline constexpr char kHex[] = "0123456789abcdef";

inline void AppendEscape(std::string& out, uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace json_detail

inline void AppendJsonString(std::string& out, std::u16string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const uint32_t c = s[i];
    if (c == u'"') {
      out += "\\\"";
    } else if (c == u'\\') {
      out += "\\\\";
    } else if (c < 0x20) {
      json_detail::AppendEscape(out, c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      json_detail::AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      json_detail::AppendEscape(out, c);
    } else {
      json_detail::AppendUtf8(out, c);
    }
  }
  out += '"';
}

inline void AppendJsonDouble(std::string& out, double v) {
  // JSON has no spelling for these; a string keeps them visible.
  if (std::isnan(v)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

inline void JsonWriter::BeforeValue(bool container) {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (hasElement_.empty()) return;
  if (hasElement_.back()) buf_ += ',';
  hasElement_.back() = true;
  // One record per line: the document's members and the entries of its
  // arrays of records each start a line; plain numbers stay together.
  const std::size_t depth = hasElement_.size();
  if (container && depth <= 2) {
    buf_ += '\n';
    buf_.append(depth, ' ');
  }
}

inline void JsonWriter::Open(char c) {
  BeforeValue(true);
  buf_ += c;
  hasElement_.push_back(false);
}

inline void JsonWriter::Close(char c) {
  hasElement_.pop_back();
  const bool document = hasElement_.empty();
  if (document) buf_ += '\n';
  buf_ += c;
  if (document) buf_ += '\n';
  Spill();
}

inline void JsonWriter::BeginObject() { Open('{'); }
inline void JsonWriter::EndObject() { Close('}'); }
inline void JsonWriter::BeginArray() { Open('['); }
inline void JsonWriter::EndArray() { Close(']'); }

inline void JsonWriter::Key(std::string_view key) {
  // Members of the document itself each start a line.
  const bool top = hasElement_.size() == 1;
  if (hasElement_.back()) buf_ += ',';
  hasElement_.back() = true;
  if (top) buf_ += "\n ";
  buf_ += '"';
  buf_.append(key);
  buf_ += "\":";
  afterKey_ = true;
}

inline void JsonWriter::Int(int64_t v) {
  BeforeValue(false);
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  buf_.append(buf, r.ptr);
}

inline void JsonWriter::Double(double v) {
  BeforeValue(false);
  AppendJsonDouble(buf_, v);
}

inline void JsonWriter::Bool(bool v) {
  BeforeValue(false);
  buf_ += v ? "true" : "false";
}

inline void JsonWriter::String(std::u16string_view s) {
  BeforeValue(false);
  AppendJsonString(buf_, s);
  Spill();
}

inline void JsonWriter::Spill() {
  if (buf_.size() < (std::size_t{1} << 20)) return;
  NoteOutput();
  if (!failed_ && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) failed_ = true;
  buf_.clear();
}

inline bool JsonWriter::Finish() {
  NoteOutput();
  if (!failed_ && !buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) failed_ = true;
  buf_.clear();
  if (std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}

}  // namespace jwcx
