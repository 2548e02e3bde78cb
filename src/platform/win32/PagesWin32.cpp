#include "platform/Pages.h"

#include <windows.h>

namespace jw {

void* MapZeroedPages(std::size_t bytes) noexcept {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* p, std::size_t) noexcept { ::VirtualFree(p, 0, MEM_RELEASE); }

// The heap takes no huge pages here.
void OfferHeapHugePages() noexcept {}

}  // namespace jw
