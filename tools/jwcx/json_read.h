// A small JSON reader for jwcx hostfile: the whole document into a tree.
// Numbers keep their text, so that a Double reads back to the very value
// `jwcx dump` printed; texts come out as UTF-16. Depth and size are bounded.
// ReadState then takes a tree as the state `jwcx dump` printed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jw/JwwGaibu.h"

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

// The state in doc, as `jwcx dump` (or dump --brief) prints it, into a fresh
// g: what is left out keeps a fresh object's value (an entity's attributes
// too), and entity arrays given without EntNo are numbered kind by kind.
// The working state goes to working, and haveWorking says whether the
// document gives one. False with the reason when doc is no such state.
bool ReadState(const JsonValue& doc, jw::TJGdata& g, jw::TJwwWorkState& working, bool& haveWorking, std::string& why);

}  // namespace jwcx
