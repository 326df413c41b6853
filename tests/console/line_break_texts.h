// Texts for the line-break tests: long enough to cross the kernel's block and chunk boundaries,
// with bytes beside the breaks that look like them to a careless word-wise test, and the rule the
// kernel must follow read one byte at a time.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace boom::testing {

// The rule, one byte at a time: a CR LF stays, every other CR or LF becomes CR LF.
inline std::string ByteByByte(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// `size` bytes, `breakPercent` of them drawn from breaks and their look-alikes, the rest 'x'.
inline std::string RandomText(std::mt19937& random, std::size_t size, int breakPercent) {
  static constexpr char kAlphabet[] = {'a', '\r', '\n', '\x8d', '\x8a', '\x0c', '\x0e', '\0', ' '};
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
  std::string text(size, 'x');
  for (char& c : text) {
    c = percent(random) < breakPercent ? kAlphabet[pick(random)] : 'x';
  }
  return text;
}

// Round `round` of a run of reads that follow `previous`, the read before: a new long text, the
// same text again, the same normal form with other breaks, the same size with one byte changed
// near the end, or a short text, in turn.
inline std::string ReadOfRound(std::mt19937& random, int round, const std::string& previous) {
  switch (round % 5) {
    case 0:
      return RandomText(random, 3000 + static_cast<std::size_t>(round), 5);
    case 1:
      return previous;
    case 2:
      return ByteByByte(previous);
    case 3: {
      std::string text = previous;
      if (text.size() >= 2) {
        text[text.size() - 2] = text[text.size() - 2] == 'x' ? 'z' : 'x';
      }
      return text;
    }
    default:
      return RandomText(random, static_cast<std::size_t>(round % 40), 40);
  }
}

}  // namespace boom::testing
