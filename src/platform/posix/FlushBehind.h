// Takes a large file to the disk behind its writer, on a thread of its own,
// so that the commit's fsync waits for the last few megabytes rather than
// for all of them (each flush costs time in proportion to what it carries).
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace jw::detail {

class FlushBehind {
 public:
  FlushBehind() = default;
  ~FlushBehind() { (void)Finish(); }
  FlushBehind(const FlushBehind&) = delete;
  FlushBehind& operator=(const FlushBehind&) = delete;

  // Asks for what was written to fd so far to reach the disk. The first
  // call starts the thread; where none can start, nothing happens and the
  // commit's own fsync carries it all.
  void Request(int fd) noexcept;
  // Waits for the flushes asked and ends the thread; false when one
  // failed. Must come before fd closes. Ready for the next file after.
  [[nodiscard]] bool Finish() noexcept;

 private:
  void Run(int fd) noexcept;

  std::mutex m_;
  std::condition_variable wake_;
  std::thread thread_;
  unsigned asked_ = 0, taken_ = 0;
  bool stop_ = false, failed_ = false;
};

}  // namespace jw::detail
