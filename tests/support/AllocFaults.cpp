/*
 * Makes a chosen memory allocation fail, so that tests can run the code behind it. The replaced
 * operator new forms, and calloc and realloc where they are wrapped, ask Fails() before they go to
 * the C library. Arm() publishes the settings through shared atomics, and Fails() holds them
 * against a count kept per thread. A failure is noted in a flag that outlives Disarm(), so Sweep()
 * can arm, run, disarm and then still ask what happened.
 */
#include "support/AllocFaults.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace faults {
namespace {

std::atomic<bool> armed{false};
// A new generation restarts every thread's count.
std::atomic<int64_t> generation{0};
std::atomic<int64_t> failAt{0};
std::atomic<bool> every{false};
std::atomic<bool> hit{false};
std::atomic<Threads> counting{Threads::Each};
std::atomic<std::thread::id> armer{};

// Trivial types only: the first touch of these must not allocate.
thread_local int64_t tGeneration = -1;
// Valid only while tGeneration equals generation; Fails() zeroes it otherwise.
thread_local int64_t tCount = 0;

// True when this allocation is to fail.
bool Fails() {
  if (!armed.load(std::memory_order_acquire)) return false;
  const Threads t = counting.load(std::memory_order_relaxed);
  // Both sides are equal for a thread that counts. With Arming, the armer gives true != true and
  // goes on, another thread gives true != false and leaves; with Others the results swap.
  if (t != Threads::Each && (t == Threads::Arming) != (std::this_thread::get_id() == armer.load())) return false;
  const int64_t g = generation.load(std::memory_order_relaxed);
  // Arm() cannot reach the thread-locals of other threads, so each thread resets its own count at
  // its first counted allocation after a new Arm().
  if (tGeneration != g) {
    tGeneration = g;
    tCount = 0;
  }
  const int64_t k = ++tCount;
  const int64_t n = failAt.load(std::memory_order_relaxed);
  // With n = 3, Once fails the third allocation alone, From the third, fourth, fifth and so on.
  if (k == n || (every.load(std::memory_order_relaxed) && k > n)) {
    hit = true;
    return true;
  }
  return false;
}

void* Allocate(std::size_t size) {
  if (Fails()) return nullptr;
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::size_t align) {
  if (Fails()) return nullptr;
  if (size == 0) size = 1;
#ifdef _WIN32
  return _aligned_malloc(size, align);
#else
  void* p = nullptr;
  // posix_memalign wants a multiple of the pointer size, so an alignment of 4 is raised to 8 on a
  // 64-bit system.
  return posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) == 0 ? p : nullptr;
#endif
}

// Must mirror AllocateAligned: on Windows a block from _aligned_malloc may not go to free.
void FreeAligned(void* p) {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace

void Arm(int64_t n, Mode mode, Threads threads) {
  ++generation;
  failAt = n;
  every = mode == Mode::From;
  counting = threads;
  armer = std::this_thread::get_id();
  hit = false;
  // Stored last, with release: a thread whose acquire load in Fails() reads this true also sees
  // the settings written above.
  armed.store(true, std::memory_order_release);
}

void Disarm() { armed = false; }

bool Hit() { return hit; }

// For an op that makes 3 allocations, n = 1, 2 and 3 fail and n = 4 meets no failure, so both
// modes together make 8 runs. The loop has no other limit: op must make a finite number of
// allocations, and must catch bad_alloc itself, since an exception would leave before Disarm().
int64_t Sweep(const std::function<void()>& op, const std::function<void(bool, int64_t, Mode)>& check,
              Threads threads) {
  int64_t runs = 0;
  for (const Mode mode : {Mode::Once, Mode::From}) {
    for (int64_t n = 1;; ++n) {
      Arm(n, mode, threads);
      op();
      Disarm();
      ++runs;
      const bool failed = Hit();
      check(failed, n, mode);
      if (!failed) break;
    }
  }
  return runs;
}

// Where(false, 4, Mode::Once, Threads::Others) gives "allocation 4 once on other threads (no
// failure)".
std::string Where(bool hit, int64_t n, Mode mode, Threads threads) {
  std::string s = "allocation " + std::to_string(n) + (mode == Mode::Once ? " once" : " and after");
  if (threads == Threads::Arming) s += " on the arming thread";
  if (threads == Threads::Others) s += " on other threads";
  return s + (hit ? "" : " (no failure)");
}

}  // namespace faults

// ---- the replaced allocation functions ----

// As the standard forms do: the new handler is asked before giving up (a
// program's OutOfMemoryExit ends there), by the nothrow forms too.
void* operator new(std::size_t size) {
  for (;;) {
    if (void* p = faults::Allocate(size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    // A handler that returns leads to another try, which counts as a new allocation: it gets past
    // a Once failure, but in From mode it fails again until the handler throws, exits or is
    // removed.
    handler();
  }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The handler may throw too, and an exception leaving a noexcept function would end the program.
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size, std::nothrow); }
void* operator new(std::size_t size, std::align_val_t align) {
  for (;;) {
    if (void* p = faults::AllocateAligned(size, static_cast<std::size_t>(align))) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return ::operator new(size, align, std::nothrow);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Aligned blocks come from AllocateAligned, so these forms must not share the plain free above.
void operator delete(void* p, std::align_val_t) noexcept { faults::FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { faults::FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { faults::FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { faults::FreeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { faults::FreeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { faults::FreeAligned(p); }

// The toolkit's own byte blocks come from calloc and realloc; where the
// linker wraps them (T638_WRAP_ALLOC), they fail on demand too.
#ifdef T638_WRAP_ALLOC
extern "C" {
void* __real_calloc(std::size_t n, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
void* __wrap_calloc(std::size_t n, std::size_t size) { return faults::Fails() ? nullptr : __real_calloc(n, size); }
// A failure made here leaves p untouched, so the caller still owns the old block, as after a real
// failed realloc.
void* __wrap_realloc(void* p, std::size_t size) { return faults::Fails() ? nullptr : __real_realloc(p, size); }
}
#endif
