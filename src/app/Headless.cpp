/*
 * Runs the dialog model from a command line, with a view that prints messages instead of showing
 * them. ParseArgs turns the arguments into a Plan: the actions in the order given, the file paths,
 * and how to close. RunHeadless then shows the form, replays the actions on its controls through
 * the handlers a window would call, and presses OK or Cancel. The exit status comes from the state
 * the form is left in. Since the whole line is parsed before the form exists, a wrong option
 * touches no file; a list position can be checked just when its action runs.
 */
#include "app/Headless.h"

#include <memory>
#include <optional>

#include "app/Unit1.h"
#include "jw/Platform.h"
#include "preview/Svg.h"
#include "jw/MyFunc.h"
#include "jw/Numbers.h"

namespace jw {

namespace {

// One step of user input. The option name is kept because a list position can still be refused
// while the actions run, long after parsing.
struct Action {
  enum class Kind { Width, Height, Unit, Place, Register, Select, Delete };
  Kind kind;
  std::u16string option;  // as given, for messages
  std::u16string text;    // Width, Height
  int32_t number = 0;     // Unit, Place, Select, Delete
};

// The paths are optional so that one not given leaves the form's default in place and a second one
// can be refused. With neither --ok nor --cancel, cancel stays false and the run ends with OK.
struct Plan {
  std::vector<Action> actions;
  bool cancel = false;
  bool finalGiven = false;
  std::optional<std::u16string> exchange;
  std::optional<std::u16string> settings;
  std::optional<std::u16string> preview;
  bool help = false;
};

// A count or index: decimal digits only, within 32 bits.
std::optional<int32_t> ParseIndex(std::u16string_view s) {
  const NumberResult<int32_t> r = ReadInt(s, 0);
  if (!r.Ok()) return std::nullopt;
  return r.value;
}

// The result is an item index of RadioGroup2, where 1 is the paper size.
std::optional<int32_t> ParseUnit(std::u16string_view s) {
  if (s == u"real" || s == u"0") return 0;
  if (s == u"paper" || s == u"1") return 1;
  return std::nullopt;
}

// The result is an item index of RadioGroup1, whose items are built from kPlaceCaptions in the
// same order. "8" gives 8; "9" and "08" match neither a digit nor a caption and are refused.
std::optional<int32_t> ParsePlace(std::u16string_view s) {
  if (s.size() == 1 && s[0] >= u'0' && s[0] <= u'8') return s[0] - u'0';
  for (size_t i = 0; i < kPlaceCaptions.size(); ++i) {
    if (s == kPlaceCaptions[i]) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// What an edit accepts from typing: at most MaxLength characters on one line.
std::optional<std::u16string> CheckEditText(std::u16string_view option, std::u16string_view text) {
  if (text.size() > static_cast<size_t>(TEdit::MaxLength)) {
    return std::u16string(option) + u": \"" + std::u16string(text) + u"\" is longer than " +
           IntToText(TEdit::MaxLength) + u" characters";
  }
  // The settings hold each edit as one line, so a line break in a size would push every later
  // setting down by a line when they are read back.
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n') return std::u16string(option) + u": a size is one line of text";
  }
  return std::nullopt;
}

// TakesValue and IsFlag together are the list of known options, for ParseArgs and IsHeadlessOption
// alike. A new name needs an entry in one of them and its own branch in ParseArgs: without the
// branch, one that takes a value would be handled as --delete.
bool TakesValue(std::u16string_view name) {
  return name == u"--width" || name == u"--height" || name == u"--unit" || name == u"--place" ||
         name == u"--select" || name == u"--delete" || name == u"--exchange" || name == u"--settings" ||
         name == u"--preview";
}

bool IsFlag(std::u16string_view name) {
  return name == u"--register" || name == u"--ok" || name == u"--cancel" || name == u"--help" || name == u"-h";
}

// Parses the whole command line before anything is read. Returns the error
// message, or nothing when the plan is complete.
std::optional<std::u16string> ParseArgs(const std::vector<std::u16string>& args, Plan& plan) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::u16string name = args[i];
    std::optional<std::u16string> inlineValue;
    if (name.starts_with(u"--")) {
      const size_t eq = name.find(u'=');
      // The first equals sign splits, so --exchange=a=b names the path a=b. The value is copied
      // before the name is cut. --width= gives an empty value, which is not the same as none: it
      // empties the box instead of taking the next argument.
      if (eq != std::u16string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    const bool takesValue = TakesValue(name);
    const bool flag = IsFlag(name);
    if (!takesValue && !flag) return u"unknown option \"" + args[i] + u"\"";
    if (flag && inlineValue) return name + u" takes no value";

    std::u16string value;
    if (takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is the value whatever it looks like: --width --ok types the text --ok
        // and does not press OK. The increment keeps the loop from reading it again as an option.
        value = args[++i];
      } else {
        return name + u" needs a value";
      }
    }

    if (name == u"--help" || name == u"-h") {
      plan.help = true;
    } else if (name == u"--ok" || name == u"--cancel") {
      // Refuses a repeated --ok as well as --ok with --cancel. The place on the line does not
      // matter: actions given after it still run before the form closes.
      if (plan.finalGiven) return u"give --ok or --cancel once";
      plan.finalGiven = true;
      plan.cancel = name == u"--cancel";
    } else if (name == u"--exchange" || name == u"--settings" || name == u"--preview") {
      // The slot refers to the plan's own member, so storing the value below fills the plan. An
      // empty path is refused because the form takes an empty override as none and would fall back
      // to its default file.
      auto& slot = name == u"--exchange" ? plan.exchange : name == u"--settings" ? plan.settings : plan.preview;
      if (slot) return name + u" is given twice";
      if (value.empty()) return name + u" needs a file path";
      slot = value;
    } else if (name == u"--width" || name == u"--height") {
      // Checked here because TypeText ignores text that is too long, and the run would go on with
      // the old size.
      if (auto e = CheckEditText(name, value)) return e;
      plan.actions.push_back({name == u"--width" ? Action::Kind::Width : Action::Kind::Height, name, value, 0});
    } else if (name == u"--unit") {
      const auto u = ParseUnit(value);
      if (!u) return u"--unit: \"" + value + u"\" is not real, paper, 0 or 1";
      plan.actions.push_back({Action::Kind::Unit, name, {}, *u});
    } else if (name == u"--place") {
      const auto p = ParsePlace(value);
      if (!p) return u"--place: \"" + value + u"\" is not 0 to 8 or a placement such as 中中";
      plan.actions.push_back({Action::Kind::Place, name, {}, *p});
    } else if (name == u"--register") {
      plan.actions.push_back({Action::Kind::Register, name, {}, 0});
    } else {  // --select, --delete
      const auto n = ParseIndex(value);
      if (!n) return name + u": \"" + value + u"\" is not a list position (0, 1, 2, ...)";
      plan.actions.push_back({name == u"--select" ? Action::Kind::Select : Action::Kind::Delete, name, {}, *n});
    }
  }
  return std::nullopt;
}

// Closes the form at once, inside CloseForm, so when Button1Click returns the form's state already
// tells whether OK was accepted. It keeps references: the form and the output functions must
// outlive it.
class HeadlessView : public FormView {
 public:
  HeadlessView(TForm1& form, const HeadlessOutput& io) : form_(form), io_(io) {}
  void CloseForm() override { form_.FormClose(); }
  // No beep without a window: the message alone, on standard error.
  void BeepAndMessage(const std::u16string&, const std::u16string& text) override {
    io_.err(u"t638: " + text + u"\n");
  }
  void FocusList() override {}

 private:
  TForm1& form_;
  const HeadlessOutput& io_;
};

// Returns the status so that callers can leave with one statement; it closes no form and so saves
// nothing.
int UsageError(const HeadlessOutput& io, const std::u16string& message) {
  io.err(u"t638: " + message + u"\n" + HeadlessUsage());
  return 2;
}

}  // namespace

bool IsHeadlessOption(std::u16string_view arg) {
  if (!arg.starts_with(u"--")) return false;
  // Without an equals sign find gives npos and the whole argument is the name. --width=5 is looked
  // up as --width.
  const std::u16string_view name = arg.substr(0, arg.find(u'='));
  return TakesValue(name) || IsFlag(name);
}

std::u16string HeadlessUsage() {
  return u"usage: t638 [ACTION ...] [--exchange PATH] [--settings PATH] [--preview OUT.svg]\n"
         u"       t638 --help\n"
         u"actions: --width TEXT, --height TEXT, --unit real|paper, --place P, --register,\n"
         u"         --select N, --delete N, --ok (default) or --cancel\n";
}

// The numbers printed beside the captions are indexes into kPlaceCaptions: a new order there has
// to be repeated in this text.
std::u16string HeadlessHelp() {
  return u"t638 draws a rectangle for the host CAD program through its exchange file.\n"
         u"With options it runs the dialog without a window: the settings and the exchange\n"
         u"file are read as when the dialog opens, the actions are applied in the order\n"
         u"given as the user's input, then OK or Cancel closes it.\n"
         u"\n" +
         HeadlessUsage() +
         u"\n"
         u"  --width TEXT      type TEXT into the width box (at most 8 characters; \"\" empties it)\n"
         u"  --height TEXT     type TEXT into the height box\n"
         u"  --unit U          real (or 0): real-size mm; paper (or 1): paper-size mm\n"
         u"  --place P         the point at the origin: 0 to 8 or its caption\n"
         u"                      0 左上  1 左中  2 左下  3 中上  4 中中  5 中下  6 右上  7 右中  8 右下\n"
         u"  --register        add the current inputs to the list of sizes\n"
         u"  --select N        pick list item N (from 0) into the inputs\n"
         u"  --delete N        delete list item N (from 0)\n"
         u"  --ok              press OK (the default): write the rectangle into the exchange file\n"
         u"  --cancel          press Cancel: leave the exchange file as it is\n"
         u"  --exchange PATH   the exchange file (default: JWC_TEMP.TXT beside the program)\n"
         u"  --settings PATH   the settings file (default: the program's path ending in .dat)\n"
         u"  --preview PATH    after OK, an SVG picture of the exchange file as read with the\n"
         u"                    answer drawn on top (as jwcx svg draws them)\n"
         u"\n"
         u"The settings file is saved after OK and Cancel alike.\n"
         u"\n"
         u"Exit status:\n"
         u"  0  the answer was written, or Cancel\n"
         u"  1  OK refused a size (the message is on standard error; the exchange file is\n"
         u"     untouched, the settings are saved), or the answer could not be written\n"
         u"  2  a wrong option or value: nothing is written; or out of memory: what was\n"
         u"     not written yet stays as it was\n"
         u"  3  the answer was written but the preview could not be\n"
         u"\n"
         u"Examples:\n"
         u"  t638 --width 100 --height 50 --place 中中 --exchange JWC_TEMP.TXT --settings t638.dat\n"
         u"  t638 --width 12.5 --height 0.25 --unit paper --place 6 --register --cancel --settings t638.dat\n"
         u"  t638 --select 0 --ok --settings t638.dat\n"
         u"  t638 --delete 2 --cancel --settings t638.dat\n";
}

int RunHeadless(const std::vector<std::u16string>& args, const HeadlessOutput& io) {
  // A failed allocation would otherwise abort, or cut the load of a file
  // short and answer from part of it: end at once, writing nothing more.
  const OutOfMemoryExit oom("t638: out of memory\n");
  Plan plan;
  if (args.empty()) return UsageError(io, u"no options given (the dialog window exists only on Windows)");
  if (auto error = ParseArgs(args, plan)) return UsageError(io, *error);
  // Tested after the whole line is parsed, so --help followed by a wrong option reports the error
  // with status 2.
  if (plan.help) {
    io.out(HeadlessHelp());
    return 0;
  }

  TForm1 form;
  HeadlessView view(form, io);
  // The view and both paths have to be in place before FormShow, which reads the settings and the
  // exchange file from them.
  form.SetView(&view);
  if (plan.exchange) form.SetExchangePath(*plan.exchange);
  if (plan.settings) form.SetSettingsPath(*plan.settings);
  form.FormShow();
  // The host's drawing as read, for the preview: OK replaces the file.
  std::unique_ptr<TJGdata> host;
  if (plan.preview) {
    host = std::make_unique<TJGdata>();
    // As the form reads it: a file that cannot be read is drawn empty.
    static_cast<void>(host->OpenTempFile(form.GetExchangeFile()));
  }

  for (const Action& a : plan.actions) {
    switch (a.kind) {
      case Action::Kind::Width: form.Edit1.TypeText(a.text); break;
      case Action::Kind::Height: form.Edit2.TypeText(a.text); break;
      case Action::Kind::Unit: form.RadioGroup2.SetItemIndex(a.number); break;
      case Action::Kind::Place: form.RadioGroup1.SetItemIndex(a.number); break;
      case Action::Kind::Register: form.Button3Click(); break;
      case Action::Kind::Select:
      case Action::Kind::Delete:
        // The list is counted at this point, after the earlier actions. With two items saved,
        // --register --select 2 picks the new one, while --delete 0 --select 1 is refused because
        // one item is left.
        if (a.number >= form.ListBox1.Count()) {
          // Leave without closing the form: nothing is written.
          return UsageError(io, a.option + u": the list has " + IntToText(form.ListBox1.Count()) +
                                    u" item(s), there is no item " + IntToText(a.number));
        }
        // Both handlers below work on the selected item, so the selection comes first.
        form.ListBox1.SetItemIndex(a.number);
        if (a.kind == Action::Kind::Select) {
          form.ListBox1Click();
        } else {
          form.Button4Click();
        }
        break;
    }
  }

  int status = 0;
  if (plan.cancel) {
    form.Button2Click();
  } else {
    form.Button1Click();
    // Still open after OK means a size was refused: OKflag is still false, so the FormClose below
    // saves the settings and leaves the exchange file alone.
    if (!form.IsClosed()) {
      // A refused size: the user gives up and closes the window.
      form.FormClose();
      status = 1;
    } else if (!form.AnswerWritten()) {
      io.err(u"t638: cannot write the answer to " + form.GetExchangeFile() + u"\n");
      status = 1;
    } else if (host) {
      // The answer is read back from the exchange file, so the picture shows what was really
      // written. Either failure gives 3, not 1, because the answer itself is already in place.
      TJGdata answer;
      if (!answer.OpenTempFile(form.GetExchangeFile()) ||
          preview::WriteSvgFile(*plan.preview, *host, &answer, preview::SvgOptions{}) != preview::SvgFileStatus::Ok) {
        io.err(u"t638: cannot write the preview " + *plan.preview + u"\n");
        status = 3;
      }
    }
  }
  // A warning alone: the status keeps telling about the answer and the preview.
  if (!form.SettingsSaved()) io.err(u"t638: warning: cannot write the settings file " + form.GetDatFile() + u"\n");
  return status;
}

}  // namespace jw
