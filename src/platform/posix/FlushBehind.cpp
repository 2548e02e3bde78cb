#include "platform/posix/FlushBehind.h"

#include <unistd.h>

#include <cerrno>

namespace jw::detail {

void FlushBehind::Request(int fd) noexcept {
  try {
    {
      std::lock_guard lock(m_);
      ++asked_;
    }
    if (!thread_.joinable()) {
      thread_ = std::thread([this, fd] { Run(fd); });
      return;
    }
    wake_.notify_one();
  } catch (...) {
    // No thread: the commit flushes everything itself.
  }
}

void FlushBehind::Run(int fd) noexcept {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || taken_ != asked_; });
    if (taken_ == asked_) return;
    taken_ = asked_;
    lock.unlock();
    int rc;
    do rc = ::fdatasync(fd);
    while (rc != 0 && errno == EINTR);
    lock.lock();
    // An error is reported to one flush only: the commit's would not see it.
    if (rc != 0) failed_ = true;
  }
}

bool FlushBehind::Finish() noexcept {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  const bool ok = !failed_;
  asked_ = taken_ = 0;
  stop_ = failed_ = false;
  return ok;
}

}  // namespace jw::detail
