// What every test program shares: a scratch folder, bytes in and out of
// files, fixture files, CR LF lines and text conversions. Test code only.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jwtest {

// A fresh, empty folder of its own, removed with everything in it (read-only
// entries too) when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // The names of everything in the folder, sorted: to see what was left behind.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// A test with a scratch folder of its own.
class ScratchDirTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const { return dir_.Entries(); }
  ScratchDir dir_;
};

// The whole file as it is on disk (empty when it cannot be read), and a file
// made or replaced with exactly these bytes. Both bypass the product's own
// file routines, so that they can check them.
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, std::string_view bytes);

// A file under tests/fixtures/, by its path below that folder ("app/x.txt").
std::filesystem::path FixturePath(std::string_view relative);
std::string FixtureBytes(std::string_view relative);
// The blank-separated fields of a fixture's lines; empty lines and lines
// starting with '#' are skipped.
std::vector<std::vector<std::string>> FixtureFields(std::string_view relative);

// The lines of a text whose every line ends with CR LF, without a leading
// byte-order mark; a last line without its CR LF is reported as a failure
// and kept.
std::vector<std::string> CrLfLines(std::string_view bytes);

// Takes away every write permission (the owner's too).
void MakeReadOnly(const std::filesystem::path& p);

// UTF-8 and UTF-16 both ways, and a path as UTF-16.
std::u16string U(std::string_view utf8);
std::string U8(std::u16string_view text);
inline std::u16string U16(const std::filesystem::path& p) { return p.u16string(); }

// The CP932 byte expectations hold only where the ANSI code page is 932:
// always on Linux, and on Windows in a Japanese locale.
bool AnsiIsCp932();

}  // namespace jwtest

#define SKIP_UNLESS_CP932()                                                  \
  do {                                                                       \
    if (!jwtest::AnsiIsCp932()) GTEST_SKIP() << "ANSI code page is not 932"; \
  } while (0)
