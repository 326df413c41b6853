// The reading thread against the console simulator and consoles of the test's own, posting to a
// window of the test's own: what the console held before is history, handed on before anything
// after it (what the modern client's left on its fuse), what it prints after is posted once and
// dated by its print, on either road; the default road leaves the clipboard and the console's
// output as they are.
#include "console/console_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_sight.h"
#include "console/console_window.h"
#include "console/reading.h"
#include "console/system_code_page.h"
#include "tests/support/clipboard.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/recording_window.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"
#include "tests/support/window_access.h"

namespace boom {
namespace {

using testing::ConsoleSim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A post's events, in order: "+place" and "-place" for a plant and a defusal, else the kind.
std::vector<std::string> Named(const ConsoleEvents& events) {
  std::vector<std::string> named;
  for (const ConsoleEvent& e : events.lines) {
    switch (e.kind) {
      case LineKind::kPlanted:
        named.push_back("+" + e.place);
        break;
      case LineKind::kDefused:
        named.push_back("-" + e.place);
        break;
      default:
        named.emplace_back("another kind");
        break;
    }
  }
  return named;
}

// A history the reader handed on, with how many reads it had posted before it.
struct HandedHistory {
  std::size_t afterReads = 0;
  std::int64_t readMs = 0;
  HistoryFuses fuses;
};

class ReaderTest : public ::testing::Test {
 protected:
  static constexpr UINT kMsgRead = WM_APP + 7;

  ReaderTest() {
    window.OnMessage(kMsgRead, [this](WPARAM, LPARAM lParam) {
      ReadText read = std::move(*ConsoleReader::Received(lParam));
      if (read.history) {
        histories.push_back({posts.size(), read.printedMs, std::move(*read.history)});
      } else {
        posts.push_back(std::move(read));
      }
    });
  }

  // Every event posted so far, in order.
  std::vector<std::string> AllNamed() const {
    std::vector<std::string> all;
    for (const ReadText& post : posts) {
      for (std::string& named : Named(post.events)) {
        all.push_back(std::move(named));
      }
    }
    return all;
  }
  bool WaitForPosts(std::size_t count) {
    return testing::PumpUntil([&] { return posts.size() >= count; }, testing::kReplyWithinMs);
  }
  bool WaitForHistories(std::size_t count) {
    return testing::PumpUntil([&] { return histories.size() >= count; }, testing::kReplyWithinMs);
  }
  // Long enough for the reading thread to have read the console a few times over.
  static void AFewLooks() { testing::PumpMessagesFor(20 * kWatchPeriodMs); }

  testing::TimerWindow window;
  // The reads posted, histories apart.
  std::vector<ReadText> posts;
  std::vector<HandedHistory> histories;
};

// The stamp of the line that ends in `unstamped`, as a modern console shows it: in its output,
// or in a copy the clipboard road took of it.
std::optional<std::int64_t> StampOfLine(const testing::ConsoleSim& sim,
                                        std::string_view unstamped) {
  std::vector<std::string> texts = sim.TextsOf("copy");
  texts.push_back(testing::TextOf(testing::SimOutputOf(sim.Window())).value_or(""));
  for (const std::string& text : texts) {
    for (const std::string& line : testing::SimLinesOf(text)) {
      if (testing::SimUnstamped(line) == unstamped) {
        return testing::SimStampOf(line);
      }
    }
  }
  return std::nullopt;
}

TEST_F(ReaderTest, WhatTheConsoleHeldBeforeIsHistoryAndWhatItPrintsAfterIsPostedOnce) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ASSERT_TRUE(
      sim.Print("Planted at the North Gate.\nDefused at the North Gate.\n"
                "Planted at the Side Entrance.\n*** INFO: Match is PAUSED! \n"));
  ASSERT_TRUE(sim.WaitForCount("print", 1));
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  EXPECT_THAT(posts, IsEmpty()) << "history was posted";
  ASSERT_EQ(histories.size(), 1u) << "the history is handed on once";
  EXPECT_THAT(histories[0].fuses.candidates, IsEmpty())
      << "the original console stamps nothing: nothing to pick up";

  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();
  AFewLooks();
  EXPECT_THAT(AllNamed(), ElementsAre("+Depot.")) << sim.Describe();
  const std::optional<std::int64_t> printedMs = sim.WaitForPrint("Planted at the Depot.", 0);
  ASSERT_TRUE(printedMs);
  EXPECT_NEAR(static_cast<double>(posts[0].printedMs), static_cast<double>(*printedMs),
              testing::kPrintDatedWithinMs);
}

TEST_F(ReaderTest, TheDefaultRoadLeavesTheClipboardAndTheConsolesOutputAlone) {
  ASSERT_TRUE(testing::SetClipboardText("Planted at the Clipboard.\r\n"));
  const DWORD sequence = GetClipboardSequenceNumber();
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();
  // Another program copies mid-road: never read.
  ASSERT_TRUE(testing::SetClipboardText("Defused at the Depot.\r\n"));
  const DWORD copied = GetClipboardSequenceNumber();
  AFewLooks();

  EXPECT_THAT(AllNamed(), ElementsAre("+Depot."));
  EXPECT_NE(sequence, copied);
  EXPECT_EQ(GetClipboardSequenceNumber(), copied) << "the reader wrote the clipboard";
  EXPECT_EQ(testing::ClipboardText(), "Defused at the Depot.\r\n");
  for (const char* kind : {"copy", "clear"}) {
    EXPECT_THAT(sim.EventsOf(kind), IsEmpty()) << kind;
  }
  EXPECT_EQ(testing::TextOf(testing::SimOutputOf(sim.Window())), "Planted at the Depot.\r\n");
}

TEST_F(ReaderTest, AfterAClearWhatTheConsolePrintsIsReadFromTheStart) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ASSERT_TRUE(sim.Print("a line of the session\nand another\n"));
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  ASSERT_TRUE(sim.PostCommandAndWait(sim::kButtonClear));
  AFewLooks();
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();
  AFewLooks();
  EXPECT_THAT(AllNamed(), ElementsAre("+Depot."));
}

// A console that appears while the reader runs: what it holds from the first is history.
TEST_F(ReaderTest, AConsoleThatAppearsIsReadFromWhatItHoldsThen) {
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  testing::RecordingWindow console(kConsoleClass, kConsoleTitle);
  console.AddOutput("Planted at the North Gate.\r\nDefused at the Bank.\r\n");
  testing::PumpMessagesFor(3 * kLookForConsoleMs);
  EXPECT_THAT(posts, IsEmpty());
  console.Print("Planted at the Depot.\r\n");
  ASSERT_TRUE(WaitForPosts(1));
  EXPECT_THAT(AllNamed(), ElementsAre("+Depot."));
}

// A print in pieces is read once it is whole.
TEST_F(ReaderTest, ALinePrintedInPiecesIsReadWhole) {
  testing::RecordingWindow console(kConsoleClass, kConsoleTitle);
  console.AddOutput("");
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  console.Print("Planted at ");
  AFewLooks();
  console.Print("the Depot.");
  AFewLooks();
  EXPECT_THAT(posts, IsEmpty()) << "a line without its break may still grow";
  console.Print("\r\n");
  ASSERT_TRUE(WaitForPosts(1));
  EXPECT_THAT(AllNamed(), ElementsAre("+Depot."));
}

TEST_F(ReaderTest, TheClipboardRoadCopiesAndClearsAndTakesWhatTheConsoleHeldAsHistory) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ASSERT_TRUE(sim.Print("Planted at the North Gate.\n"));
  ASSERT_TRUE(testing::SetClipboardText("Planted at the Clipboard.\r\n"));
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage), Road::kClipboard);
  ASSERT_TRUE(sim.WaitForCount("clear", 3)) << sim.Describe();
  EXPECT_THAT(posts, IsEmpty()) << "the console's and the clipboard's texts were history";
  EXPECT_EQ(sim.EventsOf("copy").front().text, "Planted at the North Gate.\r\n");

  const std::int64_t printedMs = testing::MonotonicMs();
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();
  AFewLooks();
  EXPECT_THAT(AllNamed(), ElementsAre("+Depot."));
  // Copied early, as soon as the output grew, and dated by then.
  EXPECT_NEAR(static_cast<double>(posts[0].printedMs), static_cast<double>(printedMs),
              testing::kPrintDatedWithinMs);
}

TEST_F(ReaderTest, SwitchingRoadsTakesWhatTheConsoleHoldsThenAsHistory) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  ASSERT_TRUE(sim.Print("Planted at the North Gate.\n"));
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();

  // The plant still stands in the output: the clipboard road's first copy holds it.
  reader.UseRoad(Road::kClipboard);
  ASSERT_TRUE(sim.WaitForCount("clear", 3)) << sim.Describe();
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(WaitForPosts(2)) << sim.Describe();

  // Back in place: the Depot's line may stand in the output, unless a clear took it.
  ASSERT_TRUE(sim.Print("Defused at the Depot.\n"));
  reader.UseRoad(Road::kInPlace);
  AFewLooks();
  const std::size_t clears = sim.EventsOf("clear").size();
  ASSERT_TRUE(sim.Print("Planted at the Bank.\n"));
  ASSERT_TRUE(
      testing::PumpUntil([&] { return AllNamed().size() >= 3 && AllNamed().back() == "+Bank."; },
                         testing::kReplyWithinMs))
      << sim.Describe();
  AFewLooks();
  EXPECT_EQ(sim.EventsOf("clear").size(), clears) << "copies and clears after the switch back";
  const std::vector<std::string> named = AllNamed();
  EXPECT_EQ(std::count(named.begin(), named.end(), "+North Gate."), 1);
  EXPECT_EQ(std::count(named.begin(), named.end(), "+Depot."), 1);
  EXPECT_EQ(named.back(), "+Bank.");
  // Each road's history, handed on before what that road read after it.
  ASSERT_EQ(histories.size(), 3u);
  EXPECT_EQ(histories[1].afterReads, 1u) << "after the North Gate, before the Depot";
  EXPECT_LT(histories[2].afterReads, posts.size()) << "before the Bank";
}

// The modern client's console held a plant when the road took it: its history is handed on
// first, with the plant on its fuse in the server's clock, and then the first stamped print after
// it (a kill line, no event) so that the window can tell the server's time; later ones are not.
// On the clipboard road the clipboard's own text, a plant of another place, is no history of the
// console's.
class ModernHistory : public ReaderTest, public ::testing::WithParamInterface<Road> {};

TEST_P(ModernHistory, IsHandedOnBeforeTheStampedPrintAfterItWhichIsPostedOnce) {
  ASSERT_TRUE(
      testing::SetClipboardText("    1000 " + testing::GameLine("plant the Bank") + "\r\n"));
  ConsoleSim sim({"--flavour", "legacy", "--server-time", "123456789"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.PlayedAt("plant the Depot")) << sim.Describe();
  const std::optional<std::int64_t> plantStamp = StampOfLine(sim, sim.ShownLine("plant the Depot"));
  ASSERT_TRUE(plantStamp) << sim.Describe();
  const std::int64_t startedMs = testing::MonotonicMs();
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage), GetParam());
  ASSERT_TRUE(WaitForHistories(1)) << sim.Describe();
  AFewLooks();
  ASSERT_EQ(histories.size(), 1u);
  EXPECT_THAT(posts, IsEmpty());
  EXPECT_GE(histories[0].readMs, startedMs);
  const HistoryFuses& fuses = histories[0].fuses;
  EXPECT_EQ(fuses.newestStamp, plantStamp);
  ASSERT_EQ(fuses.candidates.size(), 1u);
  EXPECT_EQ(fuses.candidates[0].place, "Depot.");
  EXPECT_EQ(fuses.candidates[0].explodesAtMs, *plantStamp + 30000);

  const std::optional<std::int64_t> killedMs = sim.PlayedAt("kill Bob Alice");
  ASSERT_TRUE(killedMs) << sim.Describe();
  ASSERT_TRUE(WaitForPosts(1)) << sim.Describe();
  EXPECT_TRUE(posts[0].events.Empty());
  EXPECT_EQ(posts[0].events.firstStamp, StampOfLine(sim, sim.ShownLine("kill Bob Alice")));
  EXPECT_NEAR(static_cast<double>(posts[0].printedMs), static_cast<double>(*killedMs),
              testing::kPrintDatedWithinMs + testing::kStampBesideItsLogLineMs);
  ASSERT_TRUE(sim.PlayedAt("kill Alice Bob")) << sim.Describe();
  AFewLooks();
  EXPECT_EQ(posts.size(), 1u) << "a stamped print after the one that told the time";
  ASSERT_TRUE(sim.PlayedAt("plant the Bridge")) << sim.Describe();
  ASSERT_TRUE(WaitForPosts(2)) << sim.Describe();
  EXPECT_THAT(AllNamed(), ElementsAre("+Bridge."));
  EXPECT_EQ(histories.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Roads, ModernHistory, ::testing::Values(Road::kInPlace, Road::kClipboard),
                         [](const auto& road) {
                           return std::string(road.param == Road::kInPlace ? "InPlace"
                                                                           : "ThroughTheClipboard");
                         });

// Lines shaped like the modern client's stamps on the original game's console (a player's name
// can begin so) are no server's time: its history holds nothing to pick up, and nothing waits.
TEST_F(ReaderTest, TheOriginalConsolesLinesAreNeverTakenForStamps) {
  testing::RecordingWindow console(kConsoleClass, kConsoleTitle);
  console.AddOutput("   10000 " + testing::GameLine("plant the Depot") + "\r\n");
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  ASSERT_TRUE(WaitForHistories(1));
  EXPECT_THAT(histories[0].fuses.candidates, IsEmpty());
  EXPECT_EQ(histories[0].fuses.newestStamp, std::nullopt);
  console.Print("   12000 Bob: hi\r\n");
  AFewLooks();
  // Handed on as a chat line, which may be the echo of a typed command, and as nothing else:
  // with no time told by it.
  EXPECT_THAT(AllNamed(), IsEmpty());
  for (const ReadText& post : posts) {
    EXPECT_EQ(post.events.firstStamp, std::nullopt);
    for (const ChatLine& chat : post.events.chats) {
      EXPECT_EQ(chat.stamp, std::nullopt) << post.events.TextOf(chat);
    }
  }
}

// A modern client's console that appears while the reader runs: what it holds is its history,
// handed on as the console is found.
TEST_F(ReaderTest, AModernConsoleThatAppearsHandsOnItsHistory) {
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage));
  AFewLooks();
  EXPECT_THAT(histories, IsEmpty()) << "no console, no history";
  testing::RecordingWindow console(kLegacyConsoleClass, "ET Legacy Console");
  console.AddOutput("   10000 " + testing::GameLine("plant the Depot") +
                    "\r\n   18000 Bob: hi\r\n");
  ASSERT_TRUE(WaitForHistories(1));
  ASSERT_EQ(histories[0].fuses.candidates.size(), 1u);
  EXPECT_EQ(histories[0].fuses.candidates[0].explodesAtMs, 40000);
  console.Print("   18500 Alice: hi\r\n");
  ASSERT_TRUE(WaitForPosts(1));
  EXPECT_EQ(posts[0].events.firstStamp, 18500);
}

// What the thread sees of the console goes to the window when it changes, in a message of its
// own: no console, the console followed (which client's, by which road), none once it closed.
TEST_F(ReaderTest, PostsWhatItSeesOfTheConsoleWhenThatChanges) {
  constexpr UINT kMsgSight = kMsgRead + 1;
  std::vector<ConsoleSight> sights;
  window.OnMessage(kMsgSight,
                   [&](WPARAM wParam, LPARAM) { sights.push_back(UnpackedSight(wParam)); });
  const auto seen = [&](const ConsoleSight& sight) {
    return testing::PumpUntil([&] { return !sights.empty() && sights.back() == sight; },
                              testing::kReplyWithinMs);
  };
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage), Road::kInPlace,
                       kMsgSight);
  ASSERT_TRUE(seen(ConsoleSight{}));
  const ConsoleSight inPlace{Seen::kFollowed, Client::kModern, Road::kInPlace};
  const ConsoleSight throughTheClipboard{Seen::kFollowed, Client::kModern, Road::kClipboard};
  {
    testing::RecordingWindow console(kLegacyConsoleClass, "ET Legacy Console");
    console.AddOutput("a line of the session\r\n");
    ASSERT_TRUE(seen(inPlace));
    reader.UseRoad(Road::kClipboard);
    ASSERT_TRUE(seen(throughTheClipboard));
    AFewLooks();
  }
  ASSERT_TRUE(seen(ConsoleSight{}));
  AFewLooks();
  EXPECT_THAT(sights, ElementsAre(ConsoleSight{}, inPlace, throughTheClipboard, ConsoleSight{}));
}

}  // namespace
}  // namespace boom
