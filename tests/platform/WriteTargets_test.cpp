// Targets that are not plain files in a writable folder: devices, FIFOs and
// pipes, the process's own descriptors, and folders that refuse new files.
// Every node is made here, in the test's own folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "platform/AtomicFileWriter.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "util/Utf.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using jwtest::ReadBytes;
using jwtest::U16;
using jwtest::WriteBytes;

// Big enough to fill a pipe's buffer many times over.
std::string LongAnswer() {
  std::string s;
  for (int i = 0; s.size() < (1u << 20); ++i) s += std::to_string(i) + " 0 " + std::to_string(i) + " 1\r\n";
  return s;
}

class WriteTargetsTest : public jwtest::ScratchDirTest {};

#ifndef _WIN32

struct NodeState {
  mode_t type = 0;
  dev_t rdev = 0;
  bool operator==(const NodeState&) const = default;
};

NodeState StateOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return {};
  return {static_cast<mode_t>(st.st_mode & S_IFMT), st.st_rdev};
}

ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The kernel's null (1, 3) and full (1, 7) devices: one takes every write,
// the other refuses every write with "no space".
bool MakeDevice(const fs::path& p, unsigned minor) {
  return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}

TEST_F(WriteTargetsTest, DevicesAreWrittenDirectlyAndNeverDeleted) {
  struct Case {
    const char* name;
    unsigned minor;
    bool throughLink;
    bool written;
  };
  const Case cases[] = {
      {"null device", 3, false, true},
      {"link to a null device", 3, true, true},
      {"full device", 7, false, false},
      {"link to a full device", 7, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path device = folder / "device";
    if (!MakeDevice(device, c.minor)) GTEST_SKIP() << "mknod is not allowed here: " << std::strerror(errno);
    fs::path target = device;
    if (c.throughLink) {
      target = folder / "JWC_TEMP.TXT";
      fs::create_symlink(device, target);
    }
    const NodeState deviceBefore = StateOf(device), targetBefore = StateOf(target);

    EXPECT_EQ(jw::WriteFileAtomic(U16(target), "hq\r\n"), c.written);
    // What a failed answer does next: deleting is refused for these nodes.
    EXPECT_FALSE(jw::DeleteFileSafe(U16(target)));
    EXPECT_EQ(StateOf(device), deviceBefore);
    EXPECT_EQ(StateOf(target), targetBefore);
    // Nothing was made beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.throughLink ? 2 : 1);
  }
}

// Reads a FIFO from its other end on a thread: all of it, or only its first
// byte before going away.
class FifoReader {
 public:
  FifoReader(const fs::path& fifo, bool leaveEarly)
      : fifo_(fifo), thread_([this, leaveEarly] {
          const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
          if (fd >= 0) {
            char buf[65536];
            ssize_t n;
            while ((n = ::read(fd, buf, leaveEarly ? 1 : sizeof buf)) > 0) {
              got_.append(buf, static_cast<size_t>(n));
              if (leaveEarly) break;
            }
            ::close(fd);
          }
          done_ = true;
        }) {}
  std::string Finish() {
    // A writer that never came leaves the reader waiting in open: be one.
    for (int i = 0; i < 1000 && !done_; ++i) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    thread_.join();
    return got_;
  }

 private:
  fs::path fifo_;
  std::string got_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST_F(WriteTargetsTest, FifoWithAReaderGetsTheWholeAnswer) {
  const fs::path fifo = dir_ / "JWC_TEMP.TXT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
  const std::string answer = LongAnswer();
  FifoReader reader(fifo, false);
  EXPECT_TRUE(jw::WriteFileAtomic(U16(fifo), answer));
  const std::string got = reader.Finish();
  // Not EXPECT_EQ: a megabyte printed in full helps nobody.
  EXPECT_TRUE(got == answer) << "the reader got " << got.size() << " of " << answer.size() << " bytes";
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(WriteTargetsTest, FifoWhoseReaderLeavesFailsTheWriteButNotTheProcess) {
  const fs::path fifo = dir_ / "JWC_TEMP.TXT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0) << std::strerror(errno);
  FifoReader reader(fifo, true);
  // SIGPIPE would end this test program here.
  EXPECT_FALSE(jw::WriteFileAtomic(U16(fifo), LongAnswer()));
  EXPECT_EQ(reader.Finish().size(), 1u);
  EXPECT_FALSE(jw::DeleteFileSafe(U16(fifo)));
  EXPECT_TRUE(fs::is_fifo(fifo));
  // The signal was taken, and the mask is as it was.
  sigset_t pending, mask;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGPIPE));
}

// /dev/fd/N and /proc/self/fd/N mean the open descriptor where it stands, as
// in a shell: what was written before and after it stays in the file.
TEST_F(WriteTargetsTest, OwnDescriptorsAreWrittenWhereTheyStand) {
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(prefix);
    const fs::path file = dir_ / "out.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "head\n", 5), 5);
    const ino_t inode = InodeOf(file);
    EXPECT_TRUE(jw::WriteFileAtomic(jw::Utf8ToUtf16(prefix + std::to_string(fd)), "hq\r\n"));
    ASSERT_EQ(::write(fd, "tail\n", 5), 5);
    ::close(fd);
    EXPECT_EQ(ReadBytes(file), "head\nhq\r\ntail\n");
    EXPECT_EQ(InodeOf(file), inode) << "the file was replaced";
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
    // A descriptor that is not open is a failure, not a file of that name.
    EXPECT_FALSE(jw::WriteFileAtomic(jw::Utf8ToUtf16(prefix + std::to_string(fd)), "hq\r\n"));
    fs::remove(file);
  }
}

// Runs fn in a child process as the user nobody; returns its result, or
// nullopt when this machine cannot switch users.
std::optional<bool> AsNobody(const std::function<bool()>& fn) {
  if (::geteuid() != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(77);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

// The folder refuses new files (and so the temporary file) or the rename
// over a file of another owner, but the file itself is writable: it is
// rewritten where it is.
TEST_F(WriteTargetsTest, FolderThatRefusesNewFilesGetsTheFileRewrittenInPlace) {
  struct Case {
    const char* name;
    fs::perms folder;
    bool fileExists;
    fs::perms file;
    bool written;
  };
  const auto rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                  fs::perms::others_read | fs::perms::others_write;
  const auto readOnlyForOthers = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  const auto closed = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
  const Case cases[] = {
      {"folder without write permission", closed, true, rw, true},
      {"sticky folder, file of another owner", fs::perms::all | fs::perms::sticky_bit, true, rw, true},
      {"file not writable either", closed, true, readOnlyForOthers, false},
      {"no file to rewrite", closed, false, rw, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path target = folder / "t638.dat";
    const std::string old = "the host's file, longer than the answer\r\n";
    if (c.fileExists) {
      WriteBytes(target, old);
      fs::permissions(target, c.file);
    }
    fs::permissions(folder, c.folder);
    const ino_t before = InodeOf(target);
    const auto ok = AsNobody([&] { return jw::WriteFileAtomic(U16(target), "hq\r\n"); });
    if (!ok) GTEST_SKIP() << "cannot run as the user nobody here (not root, or no setresuid)";
    EXPECT_EQ(*ok, c.written);
    if (c.fileExists) {
      EXPECT_EQ(ReadBytes(target), c.written ? "hq\r\n" : old);
      EXPECT_EQ(InodeOf(target), before);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, c.fileExists ? std::vector<std::string>{"t638.dat"} : std::vector<std::string>{});
  }
}

// Clears the immutable flag however the test ends, so the folder can go.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const fs::path& p) : fd_(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
      error_ = set_ ? "" : std::strerror(errno);
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~ImmutableFolder() {
    int flags = 0;
    if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool Set() const { return set_; }
  const std::string& Error() const { return error_; }

 private:
  int fd_;
  bool set_ = false;
  std::string error_;
};

TEST_F(WriteTargetsTest, ImmutableFolderGetsTheFileRewrittenInPlace) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  WriteBytes(target, "the host's file\r\n");
  const ino_t before = InodeOf(target);
  ImmutableFolder lock(dir_);
  if (!lock.Set()) GTEST_SKIP() << "cannot mark a folder immutable here: " << lock.Error();
  EXPECT_TRUE(jw::WriteFileAtomic(U16(target), "hq\r\n"));
  EXPECT_EQ(ReadBytes(target), "hq\r\n");
  EXPECT_EQ(InodeOf(target), before);
  // A new file cannot be made there at all, in place or otherwise.
  EXPECT_FALSE(jw::WriteFileAtomic(U16(dir_ / "new.txt"), "hq\r\n"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// Written in pieces where it is, the file holds all of them or, abandoned
// part way, nothing: never a part taken for the whole.
TEST_F(WriteTargetsTest, InPlaceStreamHoldsAllOrNothing) {
  const fs::path target = dir_ / "out.svg";
  WriteBytes(target, "the old picture\r\n");
  const ino_t before = InodeOf(target);
  ImmutableFolder lock(dir_);
  if (!lock.Set()) GTEST_SKIP() << "cannot mark a folder immutable here: " << lock.Error();
  {
    jw::AtomicFileWriter w;
    ASSERT_TRUE(w.Open(U16(target)));
    EXPECT_EQ(w.GetMode(), jw::AtomicFileWriter::Mode::InPlace);
    EXPECT_TRUE(w.Write("<svg>"));
  }
  EXPECT_EQ(ReadBytes(target), "");
  jw::AtomicFileWriter w;
  ASSERT_TRUE(w.Open(U16(target)));
  EXPECT_TRUE(w.Write("<svg>"));
  EXPECT_TRUE(w.Write("</svg>"));
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(ReadBytes(target), "<svg></svg>");
  EXPECT_EQ(InodeOf(target), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.svg"});
}

TEST_F(WriteTargetsTest, DeletingLeavesEveryNodeButARegularFile) {
  WriteBytes(dir_ / "file", "x");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0666), 0);
  fs::create_symlink(dir_ / "fifo", dir_ / "to-fifo");
  fs::create_symlink(dir_ / "file", dir_ / "to-file");
  fs::create_directory(dir_ / "folder");
  const std::vector<std::string> kept = {"fifo", "to-fifo", "folder"};
  for (const auto& name : kept) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(jw::DeleteFileSafe(U16(dir_ / name)));
  }
  EXPECT_TRUE(jw::DeleteFileSafe(U16(dir_ / "to-file")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"fifo", "file", "folder", "to-fifo"}));
}

#else  // _WIN32

// NUL takes every write; it is a device, so nothing is made beside it and
// deleting it is refused.
TEST_F(WriteTargetsTest, NulIsWrittenDirectly) {
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  const bool written = jw::WriteFileAtomic(u"NUL", "hq\r\n");
  const bool deleted = jw::DeleteFileSafe(u"NUL");
  const std::vector<std::string> left = Entries();
  fs::current_path(cwd);
  EXPECT_TRUE(written);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(left.empty());
}

// A named pipe whose server reads everything, as a host could serve one.
TEST_F(WriteTargetsTest, NamedPipeWithAReaderGetsTheWholeAnswer) {
  const std::u16string name = u"\\\\.\\pipe\\t638-test-" + U16(std::to_string(::GetCurrentProcessId()));
  HANDLE server = ::CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name.c_str()), PIPE_ACCESS_INBOUND,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::string got;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    if (::ConnectNamedPipe(server, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
      char buf[65536];
      DWORD n = 0;
      while (::ReadFile(server, buf, sizeof buf, &n, nullptr) && n > 0) got.append(buf, n);
    }
    done = true;
  });
  const std::string answer = LongAnswer();
  // The server may not wait for a client yet: the pipe exists from its creation on.
  EXPECT_TRUE(jw::WriteFileAtomic(name, answer));
  // A writer that never came leaves the server waiting for a client: be one.
  for (int i = 0; i < 1000 && !done; ++i) {
    HANDLE client = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
    ::Sleep(10);
  }
  reader.join();
  ::CloseHandle(server);
  EXPECT_TRUE(got == answer) << "the server got " << got.size() << " of " << answer.size() << " bytes";
  EXPECT_FALSE(jw::DeleteFileSafe(name));
  EXPECT_TRUE(Entries().empty());
}

#endif

}  // namespace
