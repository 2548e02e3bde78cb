// The one error path of jwcx: every failure is one line on standard error,
//   jwcx CMD: WHERE: reason
// where WHERE is a file, a script's FILE:LINE, or left out when the failure
// concerns no file (a wrong option).
#pragma once
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwReader.h"
#include "platform/Platform.h"

namespace jwcx {

// Exit statuses, as 'jwcx --help' documents them.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // an output could not be written (lint: something was reported)
constexpr int kExitRefused = 2;  // wrong usage, a wrong script, an input not read, out of memory

// The line for a failure, with its line break.
std::string FailureLine(std::string_view cmd, std::string_view where, std::string_view reason);
// Writes the failure's line, then `more` (usage text) when given, to
// standard error and returns status.
int Fail(std::string_view cmd, std::string_view where, std::string_view reason, int status,
         std::string_view more = {});

// Why a file was not read, in the words of a failure line.
inline const char* ReadFailure(jw::ReadStatus status) {
  switch (status) {
    case jw::ReadStatus::Ok: return "read";
    case jw::ReadStatus::Missing: return "no such file";
    case jw::ReadStatus::NotAFile: return "not a file";
    case jw::ReadStatus::ReadError: return "cannot be read";
    case jw::ReadStatus::OutOfMemory: return "out of memory";
  }
  return "cannot be read";
}
inline constexpr const char* kWriteFailure = "cannot be written";

// Loads the exchange file at path into g, as OpenTempFile does, and tells why it could not.
inline jw::ReadStatus LoadExchange(jw::TJGdata& g, std::u16string_view path) {
  jw::TJwwReader reader(g);
  return reader.LoadFile(std::u16string(path));
}

}  // namespace jwcx
