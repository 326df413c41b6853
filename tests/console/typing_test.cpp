// What the typing thread decides, through a console of the test's own in virtual time: Windows
// refusing it at each call the typing makes (its process's elevation, the read of the input line
// while the command before waits for its Enter, the typing itself), and the three ways a command
// is not typed told apart: no console, too late, refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_sender.h"
#include "tests/console/fake_console.h"

namespace boom {
namespace {

using testing::FakeConsole;
using testing::Refusal;
using Call = FakeConsole::Call;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TypingIntoARefusingConsole : public ::testing::TestWithParam<Refusal> {};

// Refused, nothing is typed, and nothing more is asked of that console: the commands after it are
// refused at once. A console that replaces it, run alike, is typed into as usual.
TEST_P(TypingIntoARefusingConsole, TypesNothingAndAsksItNothingMore) {
  FakeConsole fake;
  LastTyped last;
  // A command typed just before, whose Enter the console has not run yet.
  fake.runsAtOnce = false;
  ASSERT_EQ(SendToConsole(fake, last, "echo before", fake.now + 1'000), TypingOutcome::kTyped);
  fake.entered.clear();
  GetParam().refuse(fake);
  fake.now += 50;
  EXPECT_EQ(SendToConsole(fake, last, "say_team ^320 sec to Explosion ^7Depot.", fake.now + 1'000),
            TypingOutcome::kRefused);
  EXPECT_THAT(fake.entered, IsEmpty());

  fake.TakeCalls();
  fake.now += 1'000;
  EXPECT_EQ(SendToConsole(fake, last, "say_team ^310 sec to Explosion ^7Depot.", fake.now + 1'000),
            TypingOutcome::kRefused);
  EXPECT_THAT(fake.TakeCalls(), ElementsAre(Call::kFind));
  EXPECT_THAT(fake.entered, IsEmpty());

  fake.Replace();
  fake.runsAtOnce = true;
  EXPECT_EQ(SendToConsole(fake, last, "say_team ^35 sec to Explosion ^7Depot.", fake.now + 1'000),
            TypingOutcome::kTyped);
  EXPECT_THAT(fake.entered, ElementsAre("say_team ^35 sec to Explosion ^7Depot."));
}

INSTANTIATE_TEST_SUITE_P(
    AtEachCall, TypingIntoARefusingConsole,
    ::testing::Values(Refusal{"ItsProcessRunsElevated",
                              [](FakeConsole& f) {
                                f.Replace();
                                f.elevated = true;
                              }},
                      Refusal{"ItsProcessRunsElevatedUnderAnotherAccount",
                              [](FakeConsole& f) {
                                f.Replace();
                                f.elevated = true;
                                f.unopenable = true;
                              }},
                      Refusal{"TheReadOfTheInputLine",
                              [](FakeConsole& f) { f.failing[Call::kText] = Reply::kRefused; }},
                      Refusal{"TheTyping",
                              [](FakeConsole& f) { f.failing[Call::kType] = Reply::kRefused; }}),
    testing::NameOf);

// Why a command was not typed: the console gone as it was typed is no console (the normal state
// while the game is not running, not a console too slow), one that did not take the text in time
// is a command too late, one that Windows refused is refused.
TEST(SendToConsole, TellsAConsoleGoneFromOneTooSlowAndOneThatRefuses) {
  const struct {
    const char* name;
    Reply typing;
    TypingOutcome outcome;
  } cases[] = {
      {"typed", Reply::kAnswered, TypingOutcome::kTyped},
      {"gone", Reply::kGone, TypingOutcome::kNoConsole},
      {"not in time", Reply::kTimedOut, TypingOutcome::kTooLate},
      {"refused", Reply::kRefused, TypingOutcome::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole fake;
    if (c.typing != Reply::kAnswered) {
      fake.failing[Call::kType] = c.typing;
    }
    LastTyped last;
    EXPECT_EQ(SendToConsole(fake, last, "echo one", fake.now + 1'000), c.outcome);
  }
}

// A game run under another account, not elevated, cannot be opened to read its elevation, yet
// takes what is typed: no proof of elevation, it is typed into.
TEST(SendToConsole, TypesIntoAConsoleWhoseProcessCannotBeOpened) {
  FakeConsole fake;
  fake.unopenable = true;
  LastTyped last;
  EXPECT_EQ(SendToConsole(fake, last, "echo one", fake.now + 1'000), TypingOutcome::kTyped);
  EXPECT_EQ(SendToConsole(fake, last, "echo two", fake.now + 1'000), TypingOutcome::kTyped);
  EXPECT_THAT(fake.entered, ElementsAre("echo one", "echo two"));
}

TEST(SendToConsole, NoConsoleOrAPassedDeadlineTypesNothing) {
  FakeConsole fake;
  LastTyped last;
  fake.open = false;
  EXPECT_EQ(SendToConsole(fake, last, "echo lost", fake.now + 1'000), TypingOutcome::kNoConsole);
  fake.open = true;
  fake.TakeCalls();
  EXPECT_EQ(SendToConsole(fake, last, "echo late", fake.now - 1), TypingOutcome::kTooLate);
  EXPECT_THAT(fake.TakeCalls(), ElementsAre(Call::kFind, Call::kReach));
  EXPECT_THAT(fake.entered, IsEmpty());
}

// A command typed while the one before still waits for its Enter waits for the console to run
// that one, at most kEnterWaitMs, so that both run; each console's reach is asked once.
TEST(SendToConsole, WaitsForTheCommandBeforeToRunAndAsksTheReachOnce) {
  FakeConsole fake;
  fake.runsAtOnce = false;
  LastTyped last;
  ASSERT_EQ(SendToConsole(fake, last, "echo one", fake.now + 1'000), TypingOutcome::kTyped);
  const std::int64_t typedMs = fake.now;
  fake.TakeCalls();
  EXPECT_EQ(SendToConsole(fake, last, "echo two", fake.now + 1'000), TypingOutcome::kTyped);
  EXPECT_GE(fake.now - typedMs, kEnterWaitMs) << "the first never ran: waited in full";
  EXPECT_LT(fake.now - typedMs, kEnterWaitMs + 50);
  const std::vector<Call> calls = fake.TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::kReach), 0);
  EXPECT_EQ(calls.back(), Call::kType);
  EXPECT_THAT(fake.entered, ElementsAre("echo one", "echo two"));
}

}  // namespace
}  // namespace boom
