#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/poll_text.h"

namespace boom {
namespace {

using testing::TrackerTest;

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

TEST(UpToNul, StopsAtTheFirstNul) {
  EXPECT_EQ(UpToNul(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(UpToNul("abc"), "abc");
  EXPECT_EQ(UpToNul(""), "");
}

class PollTest : public TrackerTest {
 protected:
  bool Read(std::optional<std::string_view> text) {
    return ApplyClipboardRead(poll, text, tracker);
  }
  PollState poll;
};

TEST_F(PollTest, ChangedTextRunsTheRecogniserOnceOnItsNormalisedForm) {
  EXPECT_TRUE(Read("Planted at the Depot\n"));
  EXPECT_EQ(poll.Memo2, "Planted at the Depot\r\n");
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_FALSE(Read("Planted at the Depot\n"));
  EXPECT_FALSE(Read("Planted at the Depot\r\n")) << "differs only in line breaks";
  EXPECT_FALSE(dynamit2.Running()) << "the same text must not arm a second slot";
}

TEST_F(PollTest, FailedReadKeepsTheLastText) {
  Read("abc");
  EXPECT_FALSE(Read(std::nullopt));
  EXPECT_EQ(poll.ClipboardText, "abc");
  EXPECT_FALSE(Read("abc"));
}

TEST_F(PollTest, EmptyTextAfterAnotherRunsTheRecogniserAndFindsNothing) {
  Read("Planted at A");
  EXPECT_TRUE(Read(""));
  EXPECT_EQ(poll.Memo2, "");
  EXPECT_EQ(dynamit1.starts, 1);
}

TEST_F(PollTest, EmptyClipboardAtStartIsNoChange) {
  EXPECT_FALSE(Read(""));
}

TEST_F(PollTest, ALaterLineOfTheSameWordingIsNotSeenAgain) {
  Read("Planted at A\r\n");
  Seconds(3);
  EXPECT_FALSE(Read("Planted at A\r\n"));
  EXPECT_EQ(tracker.Slot1.Ticks, 3) << "the slot was not re-armed";
}

}  // namespace
}  // namespace boom
