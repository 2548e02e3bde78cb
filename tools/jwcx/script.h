// The script language of `jwcx run`: one toolkit call per line.
//
//   NAME ARG ARG ...      fields separated by blanks or tabs
//   S_Text 1 10 20 1 0 "two words      a field that starts with a double quote
//                                      runs to the end of the line (quote dropped)
//   # comment                          skipped, as are empty lines
//   set FIELD VALUE                    sets a public scalar field
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jwcx {

struct ScriptCall {
  int line = 0;
  std::string name;
  // Runs the call; false with "FILE: reason" when it failed (only file
  // operations can).
  std::function<bool(jw::TJGdata&, std::string&)> run;
};

struct ScriptError {
  int line = 0;  // 1-based
  std::string message;
};

// Parses and validates the whole script (UTF-8, optional byte-order mark).
// False, with the first error, when any line is wrong; nothing is executed.
bool ParseScript(std::string_view text, std::vector<ScriptCall>& calls, ScriptError& err);

// What a script can call: each operation with its argument kinds (i integer,
// r real, b true or false, t text), one entry per overload, and each field
// `set` reaches as "set FIELD" with the kind of its value.
struct ScriptSignature {
  std::string name;
  std::string kinds;
};
std::vector<ScriptSignature> ScriptSignatures();

}  // namespace jwcx
