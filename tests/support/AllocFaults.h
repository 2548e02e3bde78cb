// Allocation failures on demand, for the failure-path sweeps. Linking this
// library replaces the global operator new and delete (every form) and, where
// the linker can wrap them, calloc and realloc: allocation N after Arm fails,
// alone or with every one after it.
//
// Each thread counts its own allocations, so that a sweep over code that
// runs on two threads fails the same allocation in every run, whatever the
// timing: the N-th of the thread that armed, or the N-th of each other one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace faults {

enum class Mode { Once, From };
// Whose allocations count and fail: every thread's (each counting its own),
// the thread that called Arm only, or only the others.
enum class Threads { Each, Arming, Others };

// Counts allocations from now on; the n-th (1-based) of each counting thread
// fails, and in From mode every one after it too.
void Arm(int64_t n, Mode mode, Threads threads = Threads::Each);
void Disarm();
// Whether an allocation failed since Arm.
bool Hit();

// Runs op with allocation 1, 2, 3 ... failing in both modes, until a run
// meets no failure. check(hit) follows each run (outside the armed window):
// hit says whether an allocation failed in it. Returns the runs made.
int64_t Sweep(const std::function<void()>& op, const std::function<void(bool hit, int64_t n, Mode mode)>& check,
              Threads threads = Threads::Each);

// "allocation N (once|and after) [on the arming thread|on other threads]",
// for the messages of a sweep's checks.
std::string Where(bool hit, int64_t n, Mode mode, Threads threads = Threads::Each);

}  // namespace faults
