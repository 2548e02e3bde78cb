// The test seams SetReadFaultAfter and SetWriteFaultAfter, as the readers and
// writers of each platform consult them (not part of the public interface).
#pragma once
#include <cstddef>

namespace jw::io_faults {

// Cuts a transfer of `size` bytes to what may pass before the fault; false
// when the fault is due now.
bool LimitRead(std::size_t& size);
bool LimitWrite(std::size_t& size);
// Counts bytes that passed.
void Read(std::size_t bytes);
void Wrote(std::size_t bytes);

}  // namespace jw::io_faults
