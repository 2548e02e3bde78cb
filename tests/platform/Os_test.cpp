#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutablePath, IsTheFullPathOfThisProgram) {
  const std::u16string path = jw::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(jw::FileExistsSafe(path));
  const fs::path p(path);
  EXPECT_TRUE(p.is_absolute()) << p.string();
  EXPECT_EQ(p.stem().string(), "test_platform");
}

// Clears the hook however a test ends, so no other test sees it.
struct EscapeHookGuard {
  ~EscapeHookGuard() { jw::SetEscapeHook(nullptr); }
};

TEST(EscapePressed, HookReportsTheKeyFromAGivenCallOn) {
  EscapeHookGuard guard;
  int calls = 0;
  jw::SetEscapeHook([&calls] { return ++calls >= 3; });
  EXPECT_FALSE(jw::EscapePressed());
  EXPECT_FALSE(jw::EscapePressed());
  EXPECT_TRUE(jw::EscapePressed());
  EXPECT_TRUE(jw::EscapePressed());
  EXPECT_EQ(calls, 4);

  // Without a hook the real key decides; nobody holds it down in a test run.
  jw::SetEscapeHook(nullptr);
  EXPECT_FALSE(jw::EscapePressed());
  EXPECT_EQ(calls, 4);
}

#ifndef _WIN32
TEST(ShowMessageBox, HeadlessTextGoesToStandardErrorAsUtf8) {
  testing::internal::CaptureStderr();
  jw::ShowMessageBox(u"t638", u"幅を入力してください");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "幅を入力してください\n");
}
#endif

}  // namespace
