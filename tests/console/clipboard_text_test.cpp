// The clipboard road's text steps: a read taken up to its first NUL, its normal form kept, and its
// events read exactly when that changed.
#include "console/clipboard_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/console/line_break_texts.h"
#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using testing::ByteByByte;
using testing::ReadOfRound;
using testing::TrackerTest;
using testing::WesternPhrases;

TEST(UpToNul, StopsAtTheFirstNul) {
  EXPECT_EQ(UpToNul(std::string_view("ab\0cd", 5)), "ab");
  EXPECT_EQ(UpToNul("abc"), "abc");
  EXPECT_EQ(UpToNul(""), "");
}

TEST(ExamineRead, AChangedTextIsTakenInItsNormalFormAndIsRead) {
  PollText poll;
  const auto events = ExamineRead(poll, "Planted at the Depot\n", WesternPhrases());
  ASSERT_TRUE(events);
  EXPECT_EQ(poll.LastRead, "Planted at the Depot\r\n");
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
  EXPECT_EQ(poll.LastRead, "Planted at the Depot\r\n");
}

TEST(ExamineRead, AnEmptyTextAfterAnotherIsAChangeWithNoEvents) {
  PollText poll;
  ExamineRead(poll, "Planted at A", WesternPhrases());
  const auto events = ExamineRead(poll, "", WesternPhrases());
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->Empty());
  EXPECT_EQ(poll.LastRead, "");
}

TEST(ExamineRead, AnEmptyClipboardAtStartIsNoChange) {
  PollText poll;
  EXPECT_FALSE(ExamineRead(poll, "", WesternPhrases()));
}

TEST(TakeAsHistory, TheReadIsTakenUnexamined) {
  PollText poll;
  TakeAsHistory(poll, "Planted at the Depot\n");
  EXPECT_EQ(poll.LastRead, "Planted at the Depot\r\n");
  EXPECT_FALSE(ExamineRead(poll, "Planted at the Depot\n", WesternPhrases()))
      << "the same text after it is no news";
  const auto events = ExamineRead(poll, "Planted at the Bank\r\n", WesternPhrases());
  ASSERT_TRUE(events);
  ASSERT_EQ(events->lines.size(), 1u);
  EXPECT_EQ(events->lines[0].place, "Bank");
  TakeAsHistory(poll, "");
  EXPECT_EQ(poll.LastRead, "");
}

// A run of long reads, some repeated, some differing only in their breaks, some of the same size
// as the text before, some taken as history: what is taken is always the normal form of the last
// read, and the recogniser runs exactly when that form changed.
TEST(ExamineRead, LongReadsKeepTheNormalFormOfTheLastAndReportEachChange) {
  const Phrases phrases =
      BuildPhrases([](std::string_view) { return std::optional<std::string>(); });
  std::mt19937 random(7);
  PollText poll;
  std::string expected;
  std::string previous;
  for (int round = 0; round < 300; ++round) {
    const std::string text = ReadOfRound(random, round, previous);
    const std::string normal = ByteByByte(text);
    const bool changes = normal != expected;
    if (round % 7 == 6) {
      TakeAsHistory(poll, text);
    } else {
      ASSERT_EQ(ExamineRead(poll, text, phrases).has_value(), changes) << "round " << round;
    }
    ASSERT_EQ(poll.LastRead, normal) << "round " << round;
    expected = normal;
    previous = text;
  }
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
