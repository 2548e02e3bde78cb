// Shared helpers for the dialog model's tests: a private folder per test that
// plays the tool's folder, and a view that records what the model asked of it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/FormView.h"
#include "app/Unit1.h"
#include "support/TestSupport.h"

namespace jw::test {

namespace fs = std::filesystem;
using jwtest::CrLfLines;
using jwtest::ReadBytes;
using jwtest::ScratchDir;
using jwtest::U8;
using jwtest::WriteBytes;

inline std::string Fixture(const std::string& name) { return jwtest::FixtureBytes("app/" + name); }

struct Message {
  std::u16string caption;
  std::u16string text;
};

class RecordingView : public FormView {
 public:
  explicit RecordingView(TForm1& form) : form_(form) {}
  void CloseForm() override {
    ++closeRequests;
    form_.FormClose();
  }
  void BeepAndMessage(const std::u16string& caption, const std::u16string& text) override {
    messages.push_back({caption, text});
  }
  void FocusList() override { ++focusRequests; }

  int closeRequests = 0;
  int focusRequests = 0;
  std::vector<Message> messages;

 private:
  TForm1& form_;
};

// The tool's folder: t638.exe (never created; only its path matters), the
// exchange file JWC_TEMP.TXT and the settings file t638.dat beside it.
class FormTest : public ::testing::Test {
 protected:
  FormTest() : view(form) {
    form.SetView(&view);
    form.SetExecutablePath((dir / "t638.exe").u16string());
  }

  fs::path Exchange() const { return dir / "JWC_TEMP.TXT"; }
  fs::path Settings() const { return dir / "t638.dat"; }
  void HostWrites(std::string_view bytes) { WriteBytes(Exchange(), bytes); }

  // Shows the dialog, types the sizes, picks unit and mode, presses OK.
  void RunOk(const char16_t* width, const char16_t* height, int32_t unit, int32_t mode) {
    form.FormShow();
    form.Edit1.Text = width;
    form.Edit2.Text = height;
    form.RadioGroup2.SetItemIndex(unit);
    form.RadioGroup1.SetItemIndex(mode);
    form.Button1Click();
  }

  std::vector<std::string> AnswerLines() const { return CrLfLines(ReadBytes(Exchange())); }

  ScratchDir dir;
  TForm1 form;
  RecordingView view;
};

}  // namespace jw::test
