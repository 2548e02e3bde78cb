// The number texts of the drawing commands a bulk re-emission is about to
// send, printed on a second thread ahead of it: printing numbers is most of
// the work of sending, and the sending thread only copies them. A text is
// used only for exactly the values it was printed from, so the answer is the
// same bytes whether or not it was ready.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <cstddef>

#include "jw/JwwGaibu.h"

namespace jw::detail {

// One entry's drawing-command numbers and their text.
struct AheadItem {
  double v[8];
  const char* text;
  uint16_t len;
  uint8_t n;  // 0: nothing printed for this entry
  bool Matches(std::initializer_list<double> values) const;
};

// The item the next command may take instead of printing its numbers; set
// by the sender around each entry on its own thread.
extern thread_local const AheadItem* tAhead;

// Whether a printing thread is ever started. Not on Windows: under Wine a
// fault sweep that fails allocations on both threads hung once in a bulk
// send, and a command the host waits for must never hang; sending there
// prints every number on the sending thread, as before.
#ifdef _WIN32
inline constexpr bool kPrintsAhead = false;
#else
inline constexpr bool kPrintsAhead = true;
#endif

class NumbersAhead {
 public:
  // Bulk sends shorter than this print their own numbers: a thread would
  // cost more than it saves.
  static constexpr int32_t kMinEntries = 20000;

  explicit NumbersAhead(const TJGdata& g) : g_(g) {}
  ~NumbersAhead() { Stop(); }
  NumbersAhead(const NumbersAhead&) = delete;
  NumbersAhead& operator=(const NumbersAhead&) = delete;

  // Prints, in order, the entries at the order-list positions given, count
  // of them stride bytes apart (positions, then the one stride bytes on...):
  // all of 0 .. count - 1 when positions is null. False when no thread or
  // no memory could be had: nothing is printed ahead then.
  bool Start(int32_t count, const int32_t* positions, std::size_t stride) noexcept;
  // The item of the k-th entry (k rising from call to call); null when the
  // sender is to print it itself. The entries come in chunks, each taken by
  // whichever side reaches it first, so that neither waits long for the
  // other.
  const AheadItem* At(int32_t k);
  // Stops the printing thread and waits for it.
  void Stop() noexcept;

 private:
  static constexpr int32_t kItems = 1024;
  static constexpr std::size_t kText = std::size_t{kItems} * 8 * 32;  // room for eight numbers an entry
  static constexpr std::size_t kSlots = 4;
  static constexpr std::size_t kNone = SIZE_MAX;
  struct Slot {
    std::unique_ptr<AheadItem[]> items;
    std::unique_ptr<char[]> text;
    std::size_t chunk = kNone;  // the chunk printed here
  };

  void Print();  // the printing thread
  void Fill(AheadItem& item, char*& text, int32_t pos) const;
  int32_t PositionAt(int32_t k) const;

  const TJGdata& g_;
  const int32_t* positions_ = nullptr;
  std::size_t stride_ = 0;
  int32_t total_ = 0;
  std::size_t chunks_ = 0;
  Slot slots_[kSlots];
  std::atomic<std::size_t> claimed_{0};  // chunks below this one are taken
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t released_ = 0;  // chunks the sender is done with
  bool stop_ = false;
  bool ended_ = false;  // the printer is done, or gave up
  // The sender's side: the chunk it is in, and whether it prints it itself.
  std::size_t reading_ = kNone;
  bool own_ = false;
  std::size_t mine_ = kNone;  // a chunk the sender took ahead for itself
  std::thread thread_;
};

// Seam: while set, no printing thread starts, as when the system has none
// to give; the sender prints every number itself. aheadChunks counts the
// chunks the printing threads have printed, so that a test can tell which
// way a send went.
extern std::atomic<bool> aheadStartFails;
extern std::atomic<int64_t> aheadChunks;

}  // namespace jw::detail
