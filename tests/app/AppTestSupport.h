// Shared helpers for the dialog model's tests: a private folder per test that
// plays the tool's folder, and a view that records what the model asked of it.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/FormView.h"
#include "app/Unit1.h"
#include "util/Utf.h"

namespace jw::test {

namespace fs = std::filesystem;

inline std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("t638-app-" + std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1)));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Fixture(const std::string& name) { return ReadBytes(fs::path(T638_FIXTURES) / "app" / name); }

// Lines of a CR LF text, without the byte-order mark.
inline std::vector<std::string> CrLfLines(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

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

  TempDir dir;
  TForm1 form;
  RecordingView view;
};

}  // namespace jw::test
