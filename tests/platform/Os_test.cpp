#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <new>

#include "jw/Platform.h"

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

  // Once the hook is gone it is never asked again.
  jw::SetEscapeHook(nullptr);
  static_cast<void>(jw::EscapePressed());
  EXPECT_EQ(calls, 4);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Far beyond any address space: the allocation fails at once.
void* AllocateTooMuch() {
  static volatile std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
  return ::operator new(huge);
}
#endif

TEST(OutOfMemoryExit, FailedAllocationEndsWithTheMessageAndStatus2) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer ends the process itself on a failed allocation";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        jw::OutOfMemoryExit oom("tool: out of memory\n");
        AllocateTooMuch();
      },
      testing::ExitedWithCode(2), "tool: out of memory");
  // Nested: the inner one's end brings the outer message back.
  EXPECT_EXIT(
      {
        jw::OutOfMemoryExit outer("outer: out of memory\n");
        { jw::OutOfMemoryExit inner("inner: out of memory\n"); }
        AllocateTooMuch();
      },
      testing::ExitedWithCode(2), "outer: out of memory");
  // Once the last one ends, a failed allocation throws again.
  { jw::OutOfMemoryExit oom("tool: out of memory\n"); }
  EXPECT_EQ(std::get_new_handler(), nullptr);
  EXPECT_THROW(AllocateTooMuch(), std::bad_alloc);
#endif
}

}  // namespace
