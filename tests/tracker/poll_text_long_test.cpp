// The poll's text steps on texts long enough to cross the block and chunk boundaries of the
// line-break scan, checked against a byte-by-byte reading of the rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tracker/poll_text.h"

namespace boom {
namespace {

// The rule, one byte at a time: a CR LF stays, every other CR or LF becomes CR LF.
std::string ByteByByte(std::string_view text) {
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

// Bytes that look like breaks to a careless word-wise test sit beside the real ones.
constexpr char kAlphabet[] = {'a', '\r', '\n', '\x8d', '\x8a', '\x0c', '\x0e', '\0', ' '};

std::string RandomText(std::mt19937& random, std::size_t size, int breakPercent) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
  std::string text(size, 'x');
  for (char& c : text) {
    c = percent(random) < breakPercent ? kAlphabet[pick(random)] : 'x';
  }
  return text;
}

TEST(NormaliseLong, EveryShortTextOfCrLfAndPlainBytesFollowsTheRule) {
  const std::string letters = "a\r\n";
  for (std::size_t size = 0; size <= 7; ++size) {
    std::vector<std::size_t> digits(size, 0);
    for (;;) {
      std::string text;
      for (const std::size_t d : digits) text += letters[d];
      ASSERT_EQ(NormaliseLineBreaks(text), ByteByByte(text)) << ::testing::PrintToString(text);
      std::size_t k = 0;
      while (k < size && ++digits[k] == letters.size()) digits[k++] = 0;
      if (k == size)
        break;
    }
  }
}

struct LongCase {
  const char* name;
  std::size_t size;
  int breakPercent;
};

class NormaliseLongTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(NormaliseLongTest, FollowsTheRuleAtEveryOffset) {
  std::mt19937 random(20240501);
  for (std::size_t round = 0; round < 40; ++round) {
    const std::string text = RandomText(random, GetParam().size + round, GetParam().breakPercent);
    ASSERT_EQ(NormaliseLineBreaks(text), ByteByByte(text)) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, NormaliseLongTest,
    ::testing::Values(LongCase{"AroundOneBlock", 10, 30}, LongCase{"SomeBlocks", 60, 20},
                      LongCase{"DenseBreaks", 200, 90}, LongCase{"AcrossChunks", 4090, 10},
                      LongCase{"AllBreaksAcrossChunks", 4100, 100},
                      LongCase{"SparseBreaks", 9000, 1}),
    [](const ::testing::TestParamInfo<LongCase>& c) { return std::string(c.param.name); });

// A CR LF pair split by every block and chunk boundary, and lone breaks on both sides of it.
TEST(NormaliseLong, PairsAndLoneBreaksOnEveryBoundary) {
  for (const std::size_t at : {15u, 16u, 17u, 31u, 32u, 2046u, 2047u, 2048u, 2049u, 4095u, 4096u}) {
    for (const char* piece : {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\r\n\n"}) {
      std::string text(5000, 'y');
      text.replace(at, std::char_traits<char>::length(piece), piece);
      ASSERT_EQ(NormaliseLineBreaks(text), ByteByByte(text))
          << "at " << at << " piece " << ::testing::PrintToString(std::string(piece));
    }
  }
}

// A run of reads, some repeated, some differing only in their breaks, some of the same size as
// the text before, some taken as history: the current text is always the normal form of the last
// read, and the recogniser runs exactly when that form changed.
TEST(PollLong, CurrentTextIsTheNormalFormOfTheLastReadAndChangesAreReported) {
  const Phrases phrases =
      BuildPhrases([](std::string_view) { return std::optional<std::string>(); });
  std::mt19937 random(7);
  PollText poll;
  std::string expected;
  std::string previous;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    switch (round % 5) {
      case 0:
        text = RandomText(random, 3000 + static_cast<std::size_t>(round), 5);
        break;
      case 1:  // the same text again
        text = previous;
        break;
      case 2:  // the same normal form, other breaks
        text = ByteByByte(previous);
        break;
      case 3:  // the same size, one byte changed near the end
        text = previous;
        if (!text.empty())
          text[text.size() - 2] = text[text.size() - 2] == 'x' ? 'z' : 'x';
        break;
      default:
        text = RandomText(random, static_cast<std::size_t>(round % 40), 40);
    }
    const std::string normal = ByteByByte(text);
    const bool changes = normal != expected;
    if (round % 7 == 6) {
      TakeAsHistory(poll, text);
    } else {
      ASSERT_EQ(ExamineRead(poll, text, phrases).has_value(), changes) << "round " << round;
    }
    ASSERT_EQ(poll.Memo2, normal) << "round " << round;
    expected = normal;
    previous = text;
  }
}

// Every processor the tool is built for here has SSE2, the Windows program's too (it is built for
// it): the line breaks are found by the kernel that the benchmark measures. The portable kernel,
// for processors without it, is built into a test binary of its own, which runs these cases too.
TEST(LineBreakKernel, IsSse2UnlessTheBuildAsksForThePortableOne) {
#if defined(BOOMCOUNT_PORTABLE_SCAN) || !(defined(__i386__) || defined(__x86_64__))
  EXPECT_EQ(LineBreakKernel(), "portable");
#else
  EXPECT_EQ(LineBreakKernel(), "SSE2");
#endif
}

}  // namespace
}  // namespace boom
