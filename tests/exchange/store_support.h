// Helpers shared by the store and re-emission tests.
#pragma once
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace store_test {

// The command buffer's entries as UTF-8, one per entry.
inline std::vector<std::string> Buffer(const jw::TJGdata& g) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < g.t_MemN; ++i) out.push_back(jw::Utf16ToUtf8(g.t_Mem[i]));
  return out;
}

// Buffer, then empties it for the next step of a test.
inline std::vector<std::string> Take(jw::TJGdata& g) {
  std::vector<std::string> out = Buffer(g);
  g.StopJwwGaibu();
  return out;
}

// A UTF-8 text that starts with its byte-order mark, as UTF-16LE with its own.
inline std::string Utf16le(const std::string& utf8WithMark) {
  const std::u16string u = jw::Utf8ToUtf16(utf8WithMark.substr(3));
  std::string out = "\xFF\xFE";
  for (char16_t c : u) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Stands in for the Escape key: counts polls and reports the key held down
// from poll number `downAt` on (1-based; 0 = never).
class EscapeKey {
 public:
  explicit EscapeKey(int downAt = 0) : downAt_(downAt) {
    jw::SetEscapeHook([this] {
      ++polls_;
      return downAt_ > 0 && polls_ >= downAt_;
    });
  }
  ~EscapeKey() { jw::SetEscapeHook(nullptr); }
  EscapeKey(const EscapeKey&) = delete;
  EscapeKey& operator=(const EscapeKey&) = delete;
  int polls() const { return polls_; }

 private:
  int downAt_;
  int polls_ = 0;
};

// A fresh object ready to write, as the tool has it after loading: widths
// announced so that width commands are written too.
inline void ReadyToWrite(jw::TJGdata& g) {
  g.WidF = true;
  g.S_Init();
}

}  // namespace store_test
