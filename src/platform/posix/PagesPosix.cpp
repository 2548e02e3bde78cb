#include "platform/Pages.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#if __GLIBC_PREREQ(2, 33) && defined(MADV_HUGEPAGE)
#define JW_HEAP_HUGE_PAGES 1
#endif
#endif

namespace jw {

void* MapZeroedPages(std::size_t bytes) noexcept {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void UnmapPages(void* p, std::size_t bytes) noexcept { ::munmap(p, bytes); }

void OfferHeapHugePages() noexcept {
#ifdef JW_HEAP_HUGE_PAGES
  // Under a limit the address space is better left to the heap's usual ways.
  rlimit as{};
  if (::getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur != RLIM_INFINITY) return;
  constexpr std::size_t kHeap = std::size_t{256} << 20;
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  // A heap that gave back its top would grow again without the hint; and
  // buffers of up to 4 MB come from it, not from mappings of their own.
  if (::mallopt(M_TRIM_THRESHOLD, 2 * kHeap) == 0 || ::mallopt(M_MMAP_THRESHOLD, 4 << 20) == 0) return;
  // One allocation larger than the heap's free top grows it by the pad;
  // then the pad is the default again.
  const std::size_t past = ::mallinfo2().keepcost + (std::size_t{64} << 10);
  if (past >= (std::size_t{4} << 20)) return;
  const auto start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  (void)::mallopt(M_TOP_PAD, kHeap);
  void* volatile grow = std::malloc(past);
  std::free(grow);
  (void)::mallopt(M_TOP_PAD, 128 << 10);
  const auto top = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  if (start != ~std::uintptr_t{0} && top >= start + kHeap)
    (void)::madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE);
#endif
}

}  // namespace jw
