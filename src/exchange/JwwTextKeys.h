// The text record keys, for the reader and the command writer (not part of
// the public interface).
#pragma once
#include <cstdint>
#include <string_view>

namespace jw {

// Indexed by the text kind code 0 to 9 (TJwwEntText::no).
inline constexpr std::u16string_view kTextKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                    u"cp", u"ct", u"ck", u"cz", u"c2"};

// The key a text of kind no is written with; unknown kinds are "ch".
constexpr std::u16string_view TextKey(int32_t no) { return no >= 1 && no <= 9 ? kTextKeys[no] : kTextKeys[0]; }

}  // namespace jw
