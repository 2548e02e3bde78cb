// Helpers shared by the platform tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace jwtest {

// The CP932 byte expectations hold only where the ANSI code page is 932:
// always on Linux, and on Windows in a Japanese locale.
inline bool AnsiIsCp932() {
#ifdef _WIN32
  return ::GetACP() == 932;
#else
  return true;
#endif
}

#define SKIP_UNLESS_CP932()                                                 \
  do {                                                                      \
    if (!jwtest::AnsiIsCp932()) GTEST_SKIP() << "ANSI code page is not 932"; \
  } while (0)

inline std::u16string U16(const std::filesystem::path& p) { return p.u16string(); }

inline std::u16string Fixture(std::string_view name) {
  return U16(std::filesystem::path(std::string(T638_FIXTURES) + "platform/" + std::string(name)));
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void MakeReadOnly(const std::filesystem::path& p) {
  std::filesystem::permissions(p, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                      std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

inline void MakeWritable(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::permissions(p, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
}

// A fresh, empty folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("jwplat-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_, ec)) MakeWritable(e.path());
    std::filesystem::remove_all(dir_, ec);
  }
  // Names of everything in the folder, to see that nothing was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path dir_;
};

}  // namespace jwtest
