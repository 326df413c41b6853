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
#include "tests/console/thread_step.h"

namespace boom {
namespace {

using testing::FakeConsole;
using testing::Refusal;
using Call = FakeConsole::Call;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The reading thread's default road over the fake console, as the thread drives it.
class InPlace : public testing::ThreadStep {
 public:
  explicit InPlace(FakeConsole& fake) : ThreadStep(fake, Road::kInPlace) {}
};

// A news the road handed on holding the plant at `place`.
auto NewsOfPlant(const std::string& place) {
  return ::testing::AllOf(::testing::StartsWith("news@"), ::testing::EndsWith(" +" + place));
}
// What a look handed on, the histories left out.
std::vector<std::string> News(std::vector<std::string> handed) {
  std::erase_if(handed, [](const std::string& h) { return h.starts_with("history@"); });
  return handed;
}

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
  EXPECT_THAT(News(road.LookUntil(200)), IsEmpty());
  // Only a token read as elevated tells why.
  const Seen seen = fake.elevated && !fake.unopenable ? Seen::kElevated : Seen::kOutOfReach;
  EXPECT_EQ(road.Sight(), (ConsoleSight{seen, Client::kOriginal, Road::kInPlace}));

  fake.output += "Planted at the Depot.\r\n";
  fake.TakeCalls();
  EXPECT_THAT(road.LookUntil(1'200), IsEmpty());
  const std::vector<Call> calls = fake.TakeCalls();
  EXPECT_THAT(calls, Each(Call::kFind)) << "only looked for a console that replaces it";
  EXPECT_LE(calls.size(), 11u) << "looked for every 100 ms, not on the 10 ms grid";

  fake.Replace();
  fake.output = "the new session's history\r\n";
  EXPECT_THAT(News(road.LookUntil(1'500)), IsEmpty());
  EXPECT_EQ(road.Sight(), kFollowedInPlace);
  fake.output += "Planted at the Bank.\r\n";
  EXPECT_THAT(road.LookUntil(1'700), ElementsAre(NewsOfPlant("Bank.")));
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
  EXPECT_THAT(road.LookUntil(200), ElementsAre(NewsOfPlant("Depot.")));

  FakeConsole copied;
  copied.unopenable = true;
  copied.output = "a line of the session\r\n";
  testing::ThreadStep clipboard(copied, Road::kClipboard);
  clipboard.LookUntil(300);
  copied.output += "Planted at the Depot.\r\n";
  EXPECT_THAT(clipboard.LookUntil(600), ElementsAre(NewsOfPlant("Depot.")));
  EXPECT_EQ(clipboard.Sight(),
            (ConsoleSight{Seen::kFollowed, Client::kOriginal, Road::kClipboard}));
}

// A console that answers again after its refusal was taken is not: refusal holds for that
// console until another replaces it.
TEST(FollowedConsole, ARefusalLaterInTheSessionPutsTheConsoleOutOfReach) {
  FakeConsole fake;
  InPlace road(fake);
  road.LookUntil(100);
  fake.output += "Planted at the Depot.\r\n";
  ASSERT_THAT(road.LookUntil(200), ElementsAre(NewsOfPlant("Depot.")));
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
  EXPECT_THAT(road.LookUntil(fake.now + 100), ElementsAre(NewsOfPlant("Depot.")))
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
  EXPECT_THAT(road.LookUntil(400), ElementsAre(::testing::StartsWith("history@")))
      << "its history was handed on";
  EXPECT_EQ(road.Sight(), kFollowedInPlace);
}

// A console that refuses as it closes (Wine refuses a message to a window its thread is
// destroying) is gone, never out of reach.
TEST(FollowedConsole, ARefusalFromAConsoleThatClosesIsNoConsole) {
  FakeConsole fake;
  FollowedConsole console(fake);
  console.LookAt(0);
  fake.failing[Call::kLineCount] = Reply::kRefused;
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
