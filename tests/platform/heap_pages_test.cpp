// The heap offered huge pages (glibc): it grows once by a large step whose
// pages may be huge, and goes on serving allocations of every size; under a
// limit on the address space it is left as it was.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Pages.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if __GLIBC_PREREQ(2, 33)
#define T638_GLIBC_HEAP 1
#endif
#endif

#ifdef T638_GLIBC_HEAP
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#endif

namespace {

#ifdef T638_GLIBC_HEAP

std::uintptr_t HeapTop() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

bool HugePagesEnabled() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(f, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// From smaps: whether the mapping that holds address at may take huge pages.
bool HugePagesAllowedAt(std::uintptr_t at) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return line.find('1') != std::string::npos;
    }
  }
  return false;
}

// Allocations of every size still come and go.
bool HeapServes() {
  for (const std::size_t bytes : {std::size_t{16}, std::size_t{4096}, std::size_t{1} << 20, std::size_t{8} << 20}) {
    void* volatile p = std::malloc(bytes);
    if (p == nullptr) return false;
    std::memset(p, 1, bytes);
    std::free(p);
  }
  return true;
}

TEST(HeapHugePages, TheHeapGrowsOnceWithHugePagesAllowed) {
  EXPECT_EXIT(
      {
        const std::uintptr_t before = HeapTop();
        jw::OfferHeapHugePages();
        const std::uintptr_t after = HeapTop();
        if (after < before + (std::uintptr_t{256} << 20)) std::_Exit(1);
        if (HugePagesEnabled() && !HugePagesAllowedAt(after - 1)) std::_Exit(2);
        std::_Exit(HeapServes() ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST(HeapHugePages, UnderAnAddressSpaceLimitTheHeapIsLeftAlone) {
  EXPECT_EXIT(
      {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(1);
        limit.rlim_cur = rlim_t{16} << 30;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(1);
        const std::uintptr_t before = HeapTop();
        jw::OfferHeapHugePages();
        if (HeapTop() > before + (std::uintptr_t{1} << 20)) std::_Exit(2);
        std::_Exit(HeapServes() ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

#else

TEST(HeapHugePages, NothingChangesWhereTheHeapIsNotGlibcs) {
  // Windows and the sanitizers' heaps: the call only has to be harmless.
  jw::OfferHeapHugePages();
  void* volatile p = std::malloc(1 << 20);
  ASSERT_NE(p, nullptr);
  std::free(p);
}

#endif

}  // namespace
