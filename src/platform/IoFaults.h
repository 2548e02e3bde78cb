// The test seams SetReadFaultAfter and SetWriteFaultAfter, as the readers and
// writers of each platform consult them (not part of the public interface).
#pragma once
#include <cstddef>
#include <cstdint>

namespace jw {

// Once this many more bytes have been read (written) through FileReader
// (the file writers), every further read (write) fails, as a disk error
// part way through a file would. UINT64_MAX, the default, turns it off.
void SetReadFaultAfter(std::uint64_t bytes);
void SetWriteFaultAfter(std::uint64_t bytes);

}  // namespace jw

namespace jw::io_faults {

// Cuts a transfer of `size` bytes to what may pass before the fault; false
// when the fault is due now.
bool LimitRead(std::size_t& size);
bool LimitWrite(std::size_t& size);
// Counts bytes that passed.
void Read(std::size_t bytes);
void Wrote(std::size_t bytes);

}  // namespace jw::io_faults
