#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/poll_text.h"

namespace boom {
namespace {

using testing::TrackerTest;
using testing::WesternPhrases;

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

TEST(ExamineRead, AChangedTextBecomesTheCurrentTextInItsNormalFormAndIsRead) {
  PollText poll;
  const auto events = ExamineRead(poll, "Planted at the Depot\n", WesternPhrases());
  ASSERT_TRUE(events);
  EXPECT_EQ(poll.Memo2, "Planted at the Depot\r\n");
  ASSERT_EQ(events->lines.size(), 1u);
  EXPECT_EQ(events->lines[0].place, "Depot");
}

TEST(ExamineRead, TheSameTextAgainOrWithOtherBreaksIsNoChange) {
  PollText poll;
  ASSERT_TRUE(ExamineRead(poll, "Planted at the Depot\n", WesternPhrases()));
  EXPECT_FALSE(ExamineRead(poll, "Planted at the Depot\n", WesternPhrases()));
  EXPECT_FALSE(ExamineRead(poll, "Planted at the Depot\r\n", WesternPhrases()))
      << "differs only in line breaks";
  EXPECT_FALSE(ExamineRead(poll, "Planted at the Depot\r", WesternPhrases()))
      << "differs only in line breaks";
  EXPECT_EQ(poll.Memo2, "Planted at the Depot\r\n");
}

TEST(ExamineRead, AnEmptyTextAfterAnotherIsAChangeWithNoEvents) {
  PollText poll;
  ExamineRead(poll, "Planted at A", WesternPhrases());
  const auto events = ExamineRead(poll, "", WesternPhrases());
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->Empty());
  EXPECT_EQ(poll.Memo2, "");
}

TEST(ExamineRead, AnEmptyClipboardAtStartIsNoChange) {
  PollText poll;
  EXPECT_FALSE(ExamineRead(poll, "", WesternPhrases()));
}

TEST(TakeAsHistory, TheReadBecomesTheCurrentTextUnexamined) {
  PollText poll;
  TakeAsHistory(poll, "Planted at the Depot\n");
  EXPECT_EQ(poll.Memo2, "Planted at the Depot\r\n");
  EXPECT_FALSE(ExamineRead(poll, "Planted at the Depot\n", WesternPhrases()))
      << "the same text after it is no news";
  const auto events = ExamineRead(poll, "Planted at the Bank\r\n", WesternPhrases());
  ASSERT_TRUE(events);
  ASSERT_EQ(events->lines.size(), 1u);
  EXPECT_EQ(events->lines[0].place, "Bank");
  TakeAsHistory(poll, "");
  EXPECT_EQ(poll.Memo2, "");
}

TEST_F(TrackerTest, ALaterLineOfTheSameWordingIsNotSeenAgain) {
  PollText poll;
  Events(*ExamineRead(poll, "Planted at A\r\n", WesternPhrases()));
  Seconds(3);
  EXPECT_FALSE(ExamineRead(poll, "Planted at A\r\n", WesternPhrases()));
  EXPECT_EQ(tracker.Slot1.Ticks, 3) << "the slot was not re-armed";
}

}  // namespace
}  // namespace boom
