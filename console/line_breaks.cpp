#include "console/line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(BOOMCOUNT_PORTABLE_SCAN)
#define BOOMCOUNT_SSE2_SCAN 1
#include <emmintrin.h>
#endif

namespace boom {

namespace {

// A console's copy on the clipboard runs to megabytes and the clipboard road reads it ten times a
// second, so line breaks are found 64 bytes at a time: a block becomes two bit masks (bit i set
// when byte i is CR, or LF), and whether a break is paired is plain arithmetic on the masks, with
// no branch per line.
constexpr std::size_t kBlock = 64;
// The part of a block whose lone breaks are spliced at a time (see NormaliseOver).
constexpr std::size_t kPart = 16;

struct BreakMasks {
  std::uint64_t cr;
  std::uint64_t lf;
};

#if defined(BOOMCOUNT_SSE2_SCAN)

BreakMasks MasksOf(const char* p) {
  BreakMasks m{0, 0};
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t k = 0; k < kBlock; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const auto bits = [bytes](__m128i c) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, c))));
    };
    m.cr |= bits(cr) << k;
    m.lf |= bits(lf) << k;
  }
  return m;
}

#else

static_assert(std::endian::native == std::endian::little, "byte i of a word is its low byte i");

// Bit 8i+7 set exactly where byte i of `word` equals `c` (no carry crosses a byte).
std::uint64_t HighBitsWhereEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Gathers the eight high bits into the low byte, bit i from byte i.
std::uint64_t GatherHighBits(std::uint64_t bits) {
  return ((bits >> 7) * 0x0102040810204080ULL) >> 56;
}

BreakMasks MasksOf(const char* p) {
  BreakMasks m{0, 0};
  for (std::size_t k = 0; k < kBlock; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + k, 8);
    m.cr |= GatherHighBits(HighBitsWhereEqual(word, '\r')) << k;
    m.lf |= GatherHighBits(HighBitsWhereEqual(word, '\n')) << k;
  }
  return m;
}

#endif

// The lone breaks of the block at p, whose next byte must exist: a CR is lone unless the next
// byte is LF, an LF unless the byte before is CR.
std::uint64_t LoneBreaks(const char* p, bool crBefore) {
  const BreakMasks m = MasksOf(p);
  const std::uint64_t lfNext = (m.lf >> 1) | (p[kBlock] == '\n' ? 1ULL << (kBlock - 1) : 0);
  const std::uint64_t crPrev = (m.cr << 1) | (crBefore ? 1 : 0);
  return (m.cr & ~lfNext) | (m.lf & ~crPrev);
}

// std::popcount becomes a library call on a target without a POPCNT instruction.
std::size_t BitCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<std::size_t>((x * 0x0101010101010101ULL) >> 56);
}

bool IsLone(std::string_view text, std::size_t i) {
  if (text[i] == '\r') {
    return i + 1 == text.size() || text[i + 1] != '\n';
  }
  return text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
}

bool CrBefore(const char* text, std::size_t i) {
  return i > 0 && text[i - 1] == '\r';
}

}  // namespace

std::size_t CountLoneBreaks(std::string_view text) {
  const char* const src = text.data();
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + kBlock < text.size(); i += kBlock) {
    count += BitCount(LoneBreaks(src + i, CrBefore(src, i)));
  }
  for (; i < text.size(); ++i) {
    count += IsLone(text, i) ? 1 : 0;
  }
  return count;
}

// Each chunk of the text is normalised into a buffer on the stack, then compared with what `out`
// holds there, or copied over it.
bool NormaliseOver(std::string& out, std::string_view text, std::size_t size) {
  bool changed = out.size() != size;
  if (changed) {
    if (out.capacity() < size) {
      out.clear();  // nothing old is worth copying into the new storage
    }
    out.resize(size);
  }
  constexpr std::size_t kChunk = 2048;
  static_assert(kChunk % kBlock == 0);
  // Copies are whole 16 or 64 bytes, of which only the plain bytes count: the slack keeps the
  // bytes past them inside the buffer.
  char chunk[2 * kChunk + kBlock];
  const char* const src = text.data();
  std::size_t written = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t stop = std::min(text.size(), i + kChunk);
    char* o = chunk;
    // A part's bytes are copied from any offset inside it, straight from the text (a copy of
    // the block on the stack would be read back misaligned right after its store, which stalls
    // the load), so the 16 bytes after a block must exist too.
    for (; i + kBlock + kPart <= text.size() && i < stop; i += kBlock) {
      const std::uint64_t lone = LoneBreaks(src + i, CrBefore(src, i));
      if (lone == 0) {
        std::memcpy(o, src + i, kBlock);
        o += kBlock;
        continue;
      }
      for (std::size_t k = 0; k < kBlock; k += kPart) {
        const char* const part = src + i + k;
        auto loneHere = static_cast<std::uint32_t>((lone >> k) & 0xFFFF);
        std::size_t from = 0;
        // Every lone CR and every lone LF becomes CR LF: copy the bytes up to it, then the
        // pair. A part of console text holds a break or none, and a loop whose length varies
        // from part to part costs a mispredicted branch each time: the first step runs always,
        // and without a lone break it writes nothing that counts.
        const auto step = [&o, &from, &loneHere, part] {
          const bool has = loneHere != 0;
          const auto at = static_cast<std::size_t>(std::countr_zero(loneHere | 1U << kPart));
          std::memcpy(o, part + from, kPart);
          o += at - from;
          std::memcpy(o, "\r\n", 2);
          o += has ? 2 : 0;
          from = has ? at + 1 : kPart;
          loneHere &= loneHere - 1;
        };
        step();
        while (loneHere != 0) {
          step();
        }
        std::memcpy(o, part + from, kPart);
        o += kPart - from;
      }
    }
    for (; i < stop; ++i) {
      if (IsLone(text, i)) {
        *o++ = '\r';
        *o++ = '\n';
      } else {
        *o++ = src[i];
      }
    }
    const auto n = static_cast<std::size_t>(o - chunk);
    char* const dest = out.data() + written;
    if (changed || std::memcmp(dest, chunk, n) != 0) {
      changed = true;
      std::memcpy(dest, chunk, n);
    }
    written += n;
  }
  return changed;
}

std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  NormaliseOver(out, text, text.size() + CountLoneBreaks(text));
  return out;
}

std::string_view LineBreakKernel() {
#if defined(BOOMCOUNT_SSE2_SCAN)
  return "SSE2";
#else
  return "portable";
#endif
}

}  // namespace boom
