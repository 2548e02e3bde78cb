// The jwcx run script parser on arbitrary text; a script it accepts is run
// against an exchange object (without its file operations) and the answer
// built.
//
// Properties: an error names a line of the script; only file operations
// may fail once a script is accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "jw/JwwGaibu.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<jwcx::ScriptCall> calls;
  jwcx::ScriptError err;
  if (!jwcx::ParseScript(text, calls, err)) {
    // Lines end at LF, CR LF or a lone CR.
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
      lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    FUZZ_CHECK(err.line >= 1 && static_cast<size_t>(err.line) <= lines);
    FUZZ_CHECK(!err.message.empty());
    return 0;
  }
  jw::TJGdata g;
  for (const jwcx::ScriptCall& c : calls) {
    // The fuzzer must not read or write files chosen by its input.
    if (c.name == "OpenTempFile" || c.name == "SaveTempFile") continue;
    std::string msg;
    FUZZ_CHECK(c.run(g, msg));
  }
  const std::string answer = g.AnswerBytes();
  FUZZ_CHECK(answer.ends_with("\r\n"));
  return 0;
}
