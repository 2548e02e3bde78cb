// A small JSON reader for jwcx hostfile: the whole document into a tree.
// Numbers keep their text, so that a Double reads back to the very value
// `jwcx dump` printed; texts come out as UTF-16. Depth and size are bounded.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jwcx {

struct JsonValue {
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool b = false;
  std::string number;      // the number's text
  std::u16string text;     // a string
  std::vector<JsonValue> items;                              // an array
  std::vector<std::pair<std::string, JsonValue>> members;  // an object, in order

  // The member called key, or null.
  const JsonValue* Find(std::string_view key) const;
};

// Parses text (UTF-8) into out; false with a reason and the 1-based line.
bool ParseJson(std::string_view text, JsonValue& out, std::string& why, int64_t& line);

}  // namespace jwcx
