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

}  // namespace jw
