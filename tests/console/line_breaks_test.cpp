// The line-break kernel, against a byte-by-byte reading of its rule: short texts of every shape,
// and texts long enough to cross its block and chunk boundaries. The native tree runs these cases
// twice, through the SSE2 kernel and through the portable one.
#include "console/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/console/line_break_texts.h"

namespace boom {
namespace {

using testing::ByteByByte;
using testing::RandomText;
using testing::ReadOfRound;

struct BreakCase {
  std::string in;
  std::string out;
};

class NormaliseTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(NormaliseTest, EveryLoneCrAndLfBecomesCrLf) {
  EXPECT_EQ(NormaliseLineBreaks(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliseTest,
    ::testing::Values(BreakCase{"", ""}, BreakCase{"abc", "abc"}, BreakCase{"a\r\nb", "a\r\nb"},
                      BreakCase{"a\nb\n", "a\r\nb\r\n"}, BreakCase{"a\rb\r", "a\r\nb\r\n"},
                      BreakCase{"\n\r", "\r\n\r\n"}, BreakCase{"\r\r\n\n", "\r\n\r\n\r\n"},
                      BreakCase{"\r", "\r\n"}, BreakCase{"\n", "\r\n"},
                      BreakCase{"a\nb\rc\r\nd\n\re\n", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
                      BreakCase{std::string("a\0\nb", 4), std::string("a\0\r\nb", 5)}));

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

// Texts written over one string in turn, some repeated, some differing only in their breaks, some
// of the same size as the text before: the string always holds the normal form of the last, and a
// write tells that it changed the string exactly when it did.
TEST(NormaliseLong, WrittenOverATextItTellsWhetherItChangedIt) {
  std::mt19937 random(11);
  std::string out;
  std::string previous;
  for (int round = 0; round < 300; ++round) {
    const std::string text = ReadOfRound(random, round, previous);
    const std::string normal = ByteByByte(text);
    const bool changes = normal != out;
    ASSERT_EQ(NormaliseOver(out, text, text.size() + CountLoneBreaks(text)), changes)
        << "round " << round;
    ASSERT_EQ(out, normal) << "round " << round;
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
