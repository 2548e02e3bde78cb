/*
 * Gives the tests their files and text: scratch folders, raw bytes, fixture fields and line
 * splitting. ScratchDir claims a new folder when built and clears it away when destroyed, undoing
 * read-only permissions first. The fixture functions build on each other, from path to bytes to
 * fields, and the file streams work in binary mode so that line ends stay as they are.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "util/Utf.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace jwtest {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  // Several test programs run at once: a name that is taken is never reused.
  for (;;) {
    path_ = base / ("t638-test-" + std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1)));
    // create_directory returns false for a folder that exists, which leads to another name; other
    // errors throw, so they cannot keep the loop going.
    if (fs::create_directory(path_)) return;
  }
}

ScratchDir::~ScratchDir() {
  // What a test made read-only must go too. Links are left as they are: their
  // targets may lie outside the folder.
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  // A folder is visited before its contents, so it gets its permissions back before increment()
  // tries to enter it. increment() also resets ec, so one failed permission change does not end
  // the walk.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The error_code form is used because a destructor must not throw; a folder that cannot be
  // removed stays behind silently.
  fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path FixturePath(std::string_view relative) { return fs::path(T638_FIXTURES) / fs::path(relative); }

std::string FixtureBytes(std::string_view relative) { return ReadBytes(FixturePath(relative)); }

std::vector<std::vector<std::string>> FixtureFields(std::string_view relative) {
  const std::string text = FixtureBytes(relative);
  std::vector<std::vector<std::string>> rows;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Without a last newline, find gives npos and min turns it into the end of the text, so the
    // last line is still read.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t stop = std::min(line.find(' ', at), line.size());
      // Runs of blanks make no empty fields: "a  b" gives "a" and "b". A line of blanks alone
      // still adds a row, with no fields.
      if (stop > at) fields.emplace_back(line.substr(at, stop - at));
      at = stop + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// "a\r\n\r\nb" gives "a", "" and, with a reported failure, "b". A lone CR or LF stays inside its
// line, and empty input gives no lines.
std::vector<std::string> CrLfLines(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "the last line has no CR LF: " << bytes;
      lines.emplace_back(bytes);
      break;
    }
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

void MakeReadOnly(const fs::path& p) {
  // Removes the write bits and keeps the others, so the file can still be read. ~ScratchDir gives
  // the owner's bits back.
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::u16string U(std::string_view utf8) { return jw::Utf8ToUtf16(utf8); }

std::string U8(std::u16string_view text) { return jw::Utf16ToUtf8(text); }

bool AnsiIsCp932() {
#ifdef _WIN32
  return ::GetACP() == 932;
#else
  return true;
#endif
}

}  // namespace jwtest
