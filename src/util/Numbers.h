// The one number grammar of the system, read with a reason: like
// std::from_chars, the readers return the value and a status rather than a
// silent 0, so that a caller can tell a written 0 from a text that is none.
// StrToIntSafe and StrToFloatSafe (MyFunc.h) are these readers with every
// failure taken as 0.
#pragma once
#include <cstdint>
#include <string_view>

namespace jw {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

enum class NumberStatus : uint8_t {
  Ok,
  Empty,       // no text, or blanks only
  Malformed,   // not a number of the grammar (a trailing blank included)
  OutOfRange,  // a number, but beyond the type
};

template <class T>
struct NumberResult {
  // The number when Ok. For a real OutOfRange, infinity when it is too large
  // and zero when too small, with its sign; otherwise 0.
  T value;
  NumberStatus status;
  bool Ok() const { return status == NumberStatus::Ok; }
};

// What a number text may hold besides its digits (and, for a real, its
// point and exponent), as flags: digits alone are the plainest form, a list
// position; the exchange file's is the widest.
enum NumberSyntax : unsigned {
  kMinusSign = 1,     // a leading "-"
  kPlusSign = 2,      // a leading "+"
  kLeadingBlanks = 4,  // leading U+0020 blanks, skipped
  kHexadecimal = 8,   // integers: "$", "x", "X", "0x" or "0X", then hexadecimal digits
  kSigned = kMinusSign | kPlusSign,
  kExchangeSyntax = kSigned | kLeadingBlanks | kHexadecimal,  // StrToIntSafe's and StrToFloatSafe's
};

// A 32-bit integer: decimal within its range (leading zeros do not count), or
// hexadecimal of up to 32 bits, taken as the pattern and then negated for
// "-". Nothing may follow the digits.
NumberResult<int32_t> ReadInt(std::u16string_view s, unsigned syntax = kExchangeSyntax);

// A Double: a mantissa of digits with at
// most one point and at least one digit, an optional exponent ("e" or "E",
// a sign, digits), nothing after; the point is the decimal separator in
// every locale. Rounded to nearest. A value too large for a Double is out of
// range, except the texts that round to the printed form of the largest one
// (they read as it); one too small to be anything but zero is out of range.
NumberResult<double> ReadFloat(std::u16string_view s, unsigned syntax = kExchangeSyntax);

}  // namespace jw
