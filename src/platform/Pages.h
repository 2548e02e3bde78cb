// Memory straight from the system, for stores large enough that the heap's
// own bookkeeping would cost: it comes zeroed, and a page costs nothing until
// it is first written. Not part of the public interface.
#pragma once
#include <cstddef>

namespace jw {

// bytes of zeroed memory, or null when the system has none to give.
void* MapZeroedPages(std::size_t bytes) noexcept;
// Gives back what MapZeroedPages gave, with the same size.
void UnmapPages(void* p, std::size_t bytes) noexcept;

// For a program that loads large files, called first thing: the heap grows
// by 256 MB of address space at once, which may take huge pages and is kept.
// On a virtual machine a small page costs about 10 µs when first touched,
// and a load's buffers and texts touch thousands. Nothing where the heap is
// not glibc's, the address space is limited, or the heap cannot grow in one
// piece.
void OfferHeapHugePages() noexcept;

}  // namespace jw
