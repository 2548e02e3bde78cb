// The field splitter: one line into at most kMaxFields fields, straight
// from UTF-8 bytes or from decoded UTF-16 text.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "exchange/JwwReaderInternal.h"
#include "util/CodecSupport.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jw {
namespace {

// How the splitter treats each ASCII character while separators are active.
enum : uint8_t { kKeep, kSep, kQuote, kEquals, kBreak, kDrop };
constexpr std::array<uint8_t, 128> kClass = [] {
  std::array<uint8_t, 128> a{};
  for (std::size_t c = 0; c < 0x20; ++c) a[c] = kDrop;
  a['\t'] = a[' '] = kSep;
  a['\n'] = a['\r'] = kBreak;
  a['"'] = kQuote;
  a['='] = kEquals;
  return a;
}();

#if defined(__SSE2__)
// Units a vector holds.
template <class Ch>
constexpr std::size_t kStep = 16 / sizeof(Ch);

// Copies a vector's units from s to out as UTF-16 and returns a bit per
// unit that ends a run while separators are active: a blank or a control
// (below '!'), a quote or an equals sign, and a byte beyond ASCII, which
// needs decoding (code units beyond it are kept as they are).
inline unsigned CopyUntilStop(const char* s, char16_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
  // Beyond ASCII is negative as a signed byte.
  const __m128i stop =
      _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8('!')),
                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
  return static_cast<unsigned>(_mm_movemask_epi8(stop));
}

inline unsigned CopyUntilStop(const char16_t* s, char16_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
  const __m128i zero = _mm_setzero_si128();
  // Up to a blank, subtracting it leaves nothing.
  const __m128i stop =
      _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(' ')), zero),
                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('='))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(stop, zero)));
}
#endif

}  // namespace

TJwwReader::Core::Core(TJGdata& data, TJwwReadNotes* notes, const TJwwReader* owner) noexcept
    : g_(data), notes_(notes), owner_(owner) {
  try {
    buf_ = UnitRoom(256);
  } catch (...) {
    // Splitting grows it as it goes; the first line to need room fails there.
  }
  text_ = buf_.data();
  fieldEnds_ = ends_.data();
}

std::u16string_view TJwwReader::Core::Field(int32_t k) const noexcept {
  if (k < 0 || k >= n_) return {};
  const uint32_t begin = k == 0 ? 0 : fieldEnds_[static_cast<std::size_t>(k) - 1];
  return std::u16string_view(text_ + begin, fieldEnds_[static_cast<std::size_t>(k)] - begin);
}

template <class Ch, bool kBreaks>
std::size_t TJwwReader::Core::SplitUnits(const Ch* s, std::size_t len, bool more) {
  using U = std::make_unsigned_t<Ch>;
  constexpr bool kBytes = sizeof(Ch) == 1;
  char16_t* out = buf_.data() + base_;
  uint32_t* const ends = endsRoom_ != nullptr ? endsRoom_ + endsBase_ : ends_.data();
  std::size_t w = 0;      // units written
  std::size_t start = 0;  // where the current field starts
  std::size_t i = 0;
  int32_t cur = 0;        // the current field
  bool active = true;     // separators active
  bool dropping = false;
  if (open_.open) {
    // A line taken up again goes on where its last piece ended.
    w = open_.w;
    start = open_.start;
    cur = open_.cur;
    active = open_.active;
    dropping = open_.dropping;
    open_ = {};
  }
  const auto grow = [&](std::size_t k) {
    const std::size_t need = base_ + w + k;
    std::size_t room = std::max(buf_.size() * 2, need);
    // When the rest of the file is near, it is all the room a line can take.
    if (roomHint_ != 0 && base_ + w + roomHint_ >= need && base_ + w + roomHint_ <= 2 * room)
      room = base_ + w + roomHint_;
    UnitRoom bigger(room);
    // No room at all (its first allocation failed) has nothing to keep.
    if (base_ + w != 0) std::memcpy(bigger.data(), buf_.data(), (base_ + w) * sizeof(char16_t));
    buf_.swap(bigger);
    out = buf_.data() + base_;
  };
  // Where the records find the fields.
  const auto done = [&] {
    text_ = out;
    fieldEnds_ = ends;
    numbers_ = nullptr;
  };
  // Past the line break that starts at i (or at the end of s).
  const auto pastBreak = [&](std::size_t k) -> std::size_t {
    if constexpr (!kBreaks) {
      return len;
    } else {
      for (; k < len; ++k) {
        const U c = static_cast<U>(s[k]);
        if (c == u'\n') return k + 1;
        if (c == u'\r') return (k + 1 < len && static_cast<U>(s[k + 1]) == u'\n') ? k + 2 : k + 1;
      }
      return len;
    }
  };
  // The field list is full: the rest of the line goes, up to its break, and
  // the line ends there unless the piece ends first.
  const auto dropRest = [&](std::size_t k) -> std::size_t {
    if constexpr (kBreaks) {
      for (; k < len; ++k) {
        const U c = static_cast<U>(s[k]);
        if (c == u'\n' || c == u'\r') {
          n_ = kMaxFields;
          done();
          return pastBreak(k);
        }
      }
    }
    if (more) {
      open_ = {.open = true, .dropping = true};
      return len;
    }
    n_ = kMaxFields;
    done();
    return len;
  };
  if (dropping) return dropRest(0);
  // A separator ends the current field unless it is empty; false when the
  // field list is full.
  const auto endField = [&]() -> bool {
    if (w == start) return true;
    ends[static_cast<std::size_t>(cur)] = static_cast<uint32_t>(w);
    start = w;
    return ++cur != kMaxFields;
  };

  std::size_t next = len;
  bool lineEnd = false;
  for (;;) {
    // A run of units that go one for one into the current field; it stops
    // where the buffer would be full, so the loop needs no other check.
    const std::size_t limit = std::min(len, i + (buf_.size() - base_ - w));
    if (active) {
#if defined(__SSE2__)
      // A vector at a time while no unit ends the run.
      while (i + kStep<Ch> <= limit) {
        const unsigned mask = CopyUntilStop(s + i, out + w);
        if (mask != 0) {
          const auto k = static_cast<std::size_t>(std::countr_zero(mask));
          i += k;
          w += k;
          // A space between fields is most stops: it is taken here, and
          // the next field loads at once. The room left does not shrink,
          // since a space is read but not written.
          if (s[i] != ' ') break;
          if (!endField()) return dropRest(i + 1);
          ++i;
          continue;
        }
        i += kStep<Ch>;
        w += kStep<Ch>;
      }
#endif
      while (i < limit) {
        const uint32_t c = static_cast<U>(s[i]);
        if (c >= 0x80 || kClass[c] != kKeep) break;
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
    } else {
      while (i < limit) {
        const uint32_t c = static_cast<U>(s[i]);
        if (c < 0x20 || (kBytes && c >= 0x80)) break;
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
    }
    if (i == len) break;
    if (i == limit) {
      grow(1);
      continue;
    }
    // From here on the buffer has room for at least one more unit.
    const uint32_t c = static_cast<U>(s[i]);
    if (c >= 0x80) {
      if constexpr (kBytes) {
        // A run of non-ASCII bytes: ASCII never occurs inside a UTF-8
        // sequence, so the run decodes as it would within the whole text.
        // It decodes straight into the fields, to at most a unit a byte.
        std::size_t j = i + 1;
        while (j < len && static_cast<U>(s[j]) >= 0x80) ++j;
        if (buf_.size() - base_ - w < j - i) grow(j - i);
        const auto* from = reinterpret_cast<const unsigned char*>(s + i);
        const auto* const to = reinterpret_cast<const unsigned char*>(s + j);
        char16_t* o = out + w;
        detail::DecodeUtf8(from, to, to, o);
        w = static_cast<std::size_t>(o - out);
        i = j;
      } else {
        // Kana, kanji, half-width katakana, surrogates (a pair stays a
        // pair): kept whatever the separators.
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
      continue;
    }
    switch (kClass[c]) {
      case kSep:
        // Only a tab gets here once separators are off, and it is dropped.
        if (active && !endField()) return dropRest(i + 1);
        break;
      case kQuote:
        active = false;
        break;
      case kEquals:
        active = false;
        out[w++] = u'=';
        break;
      case kBreak:
        if constexpr (kBreaks) {
          next = pastBreak(i);
          lineEnd = true;
        }
        break;
      default:  // other control characters are dropped
        break;
    }
    if (lineEnd) break;
    ++i;
  }
  if (more && !lineEnd) {
    open_ = {.open = true, .dropping = false, .active = active, .cur = cur, .w = w, .start = start};
    return len;
  }
  ends[static_cast<std::size_t>(cur)] = static_cast<uint32_t>(w);
  n_ = cur + 1;
  done();
  return next;
}

int32_t TJwwReader::Core::Split(std::u16string_view line) noexcept try {
  SplitUnits<char16_t, false>(line.data(), line.size());
  return n_;
} catch (...) {
  n_ = 0;  // out of memory: no fields
  return 0;
}

// The forms the loader and ParseLine use.
template std::size_t TJwwReader::Core::SplitUnits<char, true>(const char*, std::size_t, bool);
template std::size_t TJwwReader::Core::SplitUnits<char16_t, true>(const char16_t*, std::size_t, bool);
template std::size_t TJwwReader::Core::SplitUnits<char16_t, false>(const char16_t*, std::size_t, bool);

}  // namespace jw
