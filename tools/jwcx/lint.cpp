// jwcx lint EXCHANGE: the lines of an exchange file that the reader ignores
// or takes differently from what they look like. The reader itself reports
// them while it loads the file, so lint and the tool always agree.
#include <cstdio>
#include <string>

#include "jw/JwwReader.h"
#include "json.h"
#include "jwcx.h"
#include "report.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jwcx {
namespace {

// The bullets follow the cases in LintNotes::Note and the exit statuses follow LintCommand, so a
// change in either belongs here too.
const char kHelp[] =
    "usage: jwcx lint EXCHANGE\n"
    "\n"
    "Reads the exchange file exactly as the tool does and prints one line per\n"
    "suspicious line, as FILE:LINE: message:\n"
    "  - a line that is ignored: no record matches it, or its key takes another\n"
    "    number of fields;\n"
    "  - four fields taken as a line entity although the first is no number\n"
    "    (such as 'hs 1 2 3');\n"
    "  - a number field that does not read as a number, or is out of range (it\n"
    "    reads as 0);\n"
    "  - an indicated point numbered outside 1 to 99;\n"
    "  - a dimension closed without its line.\n"
    "\n"
    "Exit status: 0 nothing to report; 1 something reported; 2 wrong usage, the\n"
    "file missing or unreadable, or out of memory before any report (nothing is\n"
    "printed); 3 standard output could not be written, or was cut short.\n";

// A field's text for a message: quoted, and cut when it is long.
std::string Quote(std::u16string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out;
  if (text.size() <= kMax) {
    AppendJsonString(out, text);
  } else {
    // Lengths are in UTF-16 code units. If unit 40 is the first half of a surrogate pair, only 39
    // units are kept.
    std::size_t cut = kMax;
    if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;  // keep a pair whole
    AppendJsonString(out, text.substr(0, cut));
    // Goes in before the closing quote, so a long text ends in ..." with the dots inside the
    // quotes.
    out.insert(out.size() - 1, "...");
  }
  return out;
}

// The reader calls Note during loading, and each call prints its line at once. Only the count is
// kept, which later decides the exit status.
class LintNotes : public jw::TJwwReadNotes {
 public:
  explicit LintNotes(std::string file) : file_(std::move(file)) {}

  void Note(const jw::TJwwReader& r, jw::TJwwNote note, int32_t field, std::u16string_view text) override {
    std::string msg;
    const std::u16string_view key = r.Field(0);
    // There is no default case: a new TJwwNote value needs its own case, or its line is printed
    // with an empty message.
    switch (note) {
      case jw::TJwwNote::NoRecord:
        msg = "no record starts with " + Quote(key) + "; line ignored";
        break;
      case jw::TJwwNote::FieldCount:
        msg = Quote(key) + " takes " + jw::TJwwReader::FieldCountsFor(key) + " fields, this line has " +
              std::to_string(r.FieldCount()) + "; line ignored";
        break;
      case jw::TJwwNote::KeyAsLine: {
        msg = "four fields whose first, " + Quote(key) + ", is no number: taken as a line entity from x = 0";
        // An empty result means there are no field counts to show for this key, and the remark in
        // brackets is left out.
        const std::string counts = jw::TJwwReader::FieldCountsFor(key);
        if (!counts.empty()) msg += " (" + Quote(key) + " takes " + counts + " fields)";
        break;
      }
      case jw::TJwwNote::NotNumber:
      case jw::TJwwNote::OutOfRange: {
        const char* what = note == jw::TJwwNote::NotNumber ? " is not a number" : " is out of range";
        // Field 0 is the key itself, so its number is the one written in the key, and the message
        // quotes the key for context. Other fields are named by index: text x in field 2 gives
        // field 2 "x" is not a number; read as 0.
        if (field == 0 && text.empty()) {
          msg.append("no number after the key in ").append(Quote(key));
        } else if (field == 0) {
          msg.append("the number ").append(Quote(text)).append(" in ").append(Quote(key)).append(what);
        } else {
          msg.append("field ").append(std::to_string(field));
          if (text.empty()) msg.append(" is empty");
          else msg.append(" ").append(Quote(text)).append(what);
        }
        msg.append("; read as 0");
        break;
      }
      case jw::TJwwNote::PointNumber:
        msg = "indicated point number " + Quote(text) + " is not 1 to 99; record ignored";
        break;
      case jw::TJwwNote::DimWithoutLine:
        msg = "dimension closed without its line; it takes the last pending line";
        break;
    }
    NoteOutput();
    std::printf("%s:%lld: %s\n", file_.c_str(), static_cast<long long>(r.LineCount()), msg.c_str());
    ++count_;
  }

  long long Count() const { return count_; }

 private:
  std::string file_;
  long long count_ = 0;
};

}  // namespace

int LintCommand(const Args& args) {
  // A status of 0 or more ends the command here; a negative one means that args[0] can be used.
  if (const int status = ExpectOneFile("lint", args, kHelp); status >= 0) return status;
  jw::TJGdata g;
  // Declared before the reader, which is given both g and notes, so that both outlive it. The file
  // name stays in UTF-8 for the messages, while LoadFile gets it as UTF-16.
  LintNotes notes(args[0]);
  jw::TJwwReader reader(g, &notes);
  if (const jw::ReadStatus read = reader.LoadFile(jw::Utf8ToUtf16(args[0])); read != jw::ReadStatus::Ok)
    return Fail("lint", args[0], ReadFailure(read), kExitRefused);
  // Output is buffered, so a write error may first show in this flush. It is checked before the
  // count, so that lost output is not reported as an ordinary result.
  if (std::fflush(stdout) != 0) return Fail("lint", "<stdout>", kWriteFailure, kExitNotWritten);
  return notes.Count() == 0 ? kExitDone : kExitFound;
}

}  // namespace jwcx
