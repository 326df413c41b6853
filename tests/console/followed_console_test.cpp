// The console as the reading thread follows it, through a console of the test's own in virtual
// time: one that Windows refuses at each of the calls the thread makes (its process's elevation,
// the line count, the text), one that stops answering, one that goes, and the ordinary console
// that replaces each.
#include "console/followed_console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/reading.h"
#include "tests/console/fake_console.h"

namespace boom {
namespace {

using testing::FakeConsole;
using testing::Refusal;
using Call = FakeConsole::Call;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The reading thread's default road over the fake console, on its grid in virtual time, as the
// thread drives it: a count that changed asks for the text, and what is new is handed on.
class InPlace {
 public:
  explicit InPlace(FakeConsole& fake) : fake_(fake), console_(fake) {}

  // Looks until `untilMs` on the fake's clock: the news each look handed on.
  std::vector<std::string> LookUntil(std::int64_t untilMs) {
    std::vector<std::string> handed;
    while (fake_.now < untilMs) {
      const std::int64_t nowMs = fake_.now;
      const FollowedConsole::Look look = console_.LookAt(nowMs);
      if (look.changed) {
        field_.Restart();
      }
      if (look.count && field_.Counted(look.count->printedMs, look.count->lines)) {
        if (const std::optional<BoundedText> read = console_.ReadOutput(buffer_)) {
          const std::optional<PrintedLines> printed = field_.Read(read->text, read->whole);
          if (printed && !printed->history) {
            handed.push_back(printed->text);
          }
        }
      }
      nextMs_ = std::max(console_.NextTickMs(nextMs_ + kWatchPeriodMs), nowMs);
      fake_.now = std::max(fake_.now, nextMs_);
    }
    return handed;
  }
  ConsoleSight Sight() const { return console_.Sight(Road::kInPlace, fake_.now); }
  FollowedConsole& Console() { return console_; }

 private:
  FakeConsole& fake_;
  FollowedConsole console_;
  FieldReading field_;
  std::vector<char> buffer_ = std::vector<char>(4096);
  std::int64_t nextMs_ = 0;
};

constexpr ConsoleSight kFollowedInPlace{Seen::kFollowed, Client::kOriginal, Road::kInPlace};

class ARefusingConsole : public ::testing::TestWithParam<Refusal> {};

// Out of reach, the console is asked nothing more and nothing it prints is handed on (so nothing
// is armed); the thread keeps looking, and an ordinary console that replaces it (the game
// started again as the tool runs, or the other way round) is read as usual.
TEST_P(ARefusingConsole, IsOutOfReachAskedNothingMoreAndItsReplacementIsRead) {
  FakeConsole fake;
  fake.output = "a line of the session\r\n";
  GetParam().refuse(fake);
  InPlace road(fake);
  EXPECT_THAT(road.LookUntil(200), IsEmpty());
  // Only a token read as elevated tells why.
  const Seen seen = fake.elevated && !fake.unopenable ? Seen::kElevated : Seen::kOutOfReach;
  EXPECT_EQ(road.Sight(), (ConsoleSight{seen, Client::kOriginal, Road::kInPlace}));

  fake.output += "Planted at the Depot.\r\n";
  fake.TakeCalls();
  EXPECT_THAT(road.LookUntil(1'200), IsEmpty());
  const std::vector<Call> calls = fake.TakeCalls();
  EXPECT_THAT(calls, Each(Call::kFind)) << "only looked for a console that replaces it";
  EXPECT_LE(calls.size(), 11u) << "looked for every 100 ms, not on the 10 ms grid";
  EXPECT_FALSE(road.Console().AskForCopy());

  fake.Replace();
  fake.output = "the new session's history\r\n";
  EXPECT_THAT(road.LookUntil(1'500), IsEmpty());
  EXPECT_EQ(road.Sight(), kFollowedInPlace);
  fake.output += "Planted at the Bank.\r\n";
  EXPECT_THAT(road.LookUntil(1'700), ElementsAre("Planted at the Bank.\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    AtEachCall, ARefusingConsole,
    ::testing::Values(
        Refusal{"ItsProcessRunsElevated", [](FakeConsole& f) { f.elevated = true; }},
        Refusal{"ItsProcessRunsElevatedUnderAnotherAccount",
                [](FakeConsole& f) {
                  f.elevated = true;
                  f.unopenable = true;
                }},
        Refusal{"TheLineCount",
                [](FakeConsole& f) { f.failing[Call::kLineCount] = Reply::kRefused; }},
        Refusal{"TheText", [](FakeConsole& f) { f.failing[Call::kText] = Reply::kRefused; }}),
    testing::NameOf);

// A game run under another account, not elevated, cannot be opened to read its elevation, yet
// Windows lets every message through: it is followed as any other, on either road.
TEST(FollowedConsole, AConsoleWhoseProcessCannotBeOpenedIsFollowed) {
  FakeConsole fake;
  fake.unopenable = true;
  fake.output = "a line of the session\r\n";
  InPlace road(fake);
  road.LookUntil(100);
  EXPECT_EQ(road.Sight(), kFollowedInPlace);
  fake.output += "Planted at the Depot.\r\n";
  EXPECT_THAT(road.LookUntil(200), ElementsAre("Planted at the Depot.\r\n"));
  EXPECT_TRUE(road.Console().AskForCopy());
  road.LookUntil(300);
  EXPECT_FALSE(road.Console().OutOfReach());
}

// A console that answers again after its refusal was taken is not: refusal holds for that
// console until another replaces it.
TEST(FollowedConsole, ARefusalLaterInTheSessionPutsTheConsoleOutOfReach) {
  FakeConsole fake;
  InPlace road(fake);
  road.LookUntil(100);
  fake.output += "Planted at the Depot.\r\n";
  ASSERT_THAT(road.LookUntil(200), ElementsAre("Planted at the Depot.\r\n"));
  fake.failing[Call::kLineCount] = Reply::kRefused;
  road.LookUntil(300);
  fake.failing.clear();
  fake.output += "Planted at the Bank.\r\n";
  EXPECT_THAT(road.LookUntil(600), IsEmpty());
  EXPECT_EQ(road.Sight().seen, Seen::kOutOfReach) << "refused: its elevation was read as not";
}

// On the clipboard road the console's copy is a message too: refused by a console still there at
// the next look, the console is out of reach, and no copy is asked of it again.
TEST(FollowedConsole, ARefusedCopyPutsTheConsoleOutOfReach) {
  FakeConsole fake;
  fake.failing[Call::kCopy] = Reply::kRefused;
  FollowedConsole console(fake);
  console.LookAt(0);
  EXPECT_TRUE(console.AskForCopy());
  EXPECT_FALSE(console.AskForCopy()) << "asked again before the look that tells";
  console.LookAt(10);
  EXPECT_TRUE(console.OutOfReach());
  fake.TakeCalls();
  EXPECT_FALSE(console.AskForCopy());
  console.LookAt(20);
  EXPECT_THAT(fake.TakeCalls(), IsEmpty());
  EXPECT_EQ(console.Sight(Road::kClipboard, 20),
            (ConsoleSight{Seen::kOutOfReach, Client::kOriginal, Road::kClipboard}));
}

// A hung console's questions time out: it is said not to answer once they have for a second,
// not at the first one a loaded machine holds back, and followed again at its first answer.
TEST(FollowedConsole, AConsoleThatStopsAnsweringIsSaidToAfterASecond) {
  FakeConsole fake;
  fake.client = Client::kModern;
  InPlace road(fake);
  road.LookUntil(100);
  const ConsoleSight followed{Seen::kFollowed, Client::kModern, Road::kInPlace};
  EXPECT_EQ(road.Sight(), followed);

  fake.failing[Call::kLineCount] = Reply::kTimedOut;
  road.LookUntil(100 + kNotAnsweringAfterMs / 2);
  EXPECT_EQ(road.Sight(), followed);
  road.LookUntil(100 + 2 * kNotAnsweringAfterMs);
  EXPECT_EQ(road.Sight(), (ConsoleSight{Seen::kNotAnswering, Client::kModern, Road::kInPlace}));

  fake.failing.clear();
  fake.output += "Planted at the Depot.\r\n";
  EXPECT_THAT(road.LookUntil(fake.now + 100), ElementsAre("Planted at the Depot.\r\n"))
      << "what it printed while hung is news";
  EXPECT_EQ(road.Sight(), followed);
}

// A console closed is no console at the next look, and one that opens again is new: what it
// holds then is history.
TEST(FollowedConsole, AConsoleThatGoesIsNoConsoleAndOneThatComesIsNew) {
  FakeConsole fake;
  InPlace road(fake);
  road.LookUntil(100);
  fake.open = false;
  road.LookUntil(200);
  EXPECT_EQ(road.Sight(), ConsoleSight{});
  fake.Replace();
  fake.output = "Planted at the Depot.\r\n";
  EXPECT_THAT(road.LookUntil(400), IsEmpty()) << "its history was handed on";
  EXPECT_EQ(road.Sight(), kFollowedInPlace);
}

// A console that refuses as it closes (Wine refuses a message to a window its thread is
// destroying) is gone, never out of reach.
TEST(FollowedConsole, ARefusalFromAConsoleThatClosesIsNoConsole) {
  FakeConsole fake;
  InPlace road(fake);
  road.LookUntil(100);
  fake.failing[Call::kLineCount] = Reply::kRefused;
  FollowedConsole& console = road.Console();
  console.LookAt(fake.now);
  fake.open = false;
  console.LookAt(fake.now + 10);
  EXPECT_EQ(console.Sight(Road::kInPlace, fake.now + 10), ConsoleSight{});
}

TEST(ConsoleSight, PacksIntoOneMessageParameterAndBack) {
  for (const Seen seen : {Seen::kNoConsole, Seen::kFollowed, Seen::kElevated, Seen::kOutOfReach,
                          Seen::kNotAnswering}) {
    for (const Client client : {Client::kOriginal, Client::kModern}) {
      for (const Road road : {Road::kInPlace, Road::kClipboard}) {
        const ConsoleSight sight{seen, client, road};
        EXPECT_EQ(UnpackedSight(Packed(sight)), sight);
      }
    }
  }
}

}  // namespace
}  // namespace boom
