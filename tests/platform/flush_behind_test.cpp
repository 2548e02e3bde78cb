// The flush behind a large file's writer: its failures reach the commit.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/FlushBehind.h"
#include "support/TestSupport.h"

namespace jw::detail {
namespace {

class FlushBehindTest : public jwtest::ScratchDirTest {};

TEST_F(FlushBehindTest, FlushesAFileAndIsReadyForTheNext) {
  const std::string path = (dir_ / "f").string();
  FlushBehind behind;
  EXPECT_TRUE(behind.Finish()) << "nothing asked, nothing failed";
  for (int file = 0; file < 2; ++file) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string chunk(1 << 16, 'x');
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
      behind.Request(fd);
    }
    EXPECT_TRUE(behind.Finish()) << "file " << file;
    ::close(fd);
  }
}

// A pipe cannot be flushed: the flush fails where nothing else would see it.
TEST_F(FlushBehindTest, AFailedFlushFailsTheFinishOnce) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  FlushBehind behind;
  behind.Request(fds[1]);
  EXPECT_FALSE(behind.Finish());
  EXPECT_TRUE(behind.Finish()) << "the next file starts clean";
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace jw::detail
#endif
