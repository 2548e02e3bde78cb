// Allocation failures on demand, for the failure-path sweeps. Linking this
// library replaces the global operator new and delete (every form) and, where
// the linker can wrap them, calloc and realloc: allocation N after Arm fails,
// alone or with every one after it.
#pragma once
#include <cstdint>
#include <functional>

namespace faults {

enum class Mode { Once, From };

// Counts allocations from now on; the n-th (1-based) fails, and in From mode
// every one after it too.
void Arm(int64_t n, Mode mode);
void Disarm();
// Whether an allocation failed since Arm.
bool Hit();

// Runs op with allocation 1, 2, 3 ... failing in both modes, until a run
// meets no failure. check(hit) follows each run (outside the armed window):
// hit says whether an allocation failed in it. Returns the runs made.
int64_t Sweep(const std::function<void()>& op, const std::function<void(bool hit, int64_t n, Mode mode)>& check);

}  // namespace faults
