// Which console Boomcount reads and types into: either client's, both at once, by title, hidden.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::vector<std::string> kLegacy = {"--flavour", "legacy"};

struct FlavourCase {
  const char* name;
  std::vector<std::string> args;
  bool stamped;  // the client begins each printed line with the server time
};

const FlavourCase kFlavours[] = {
    {"Original", {}, false},
    {"Legacy", kLegacy, true},
};

std::string NameOf(const ::testing::TestParamInfo<FlavourCase>& tested) {
  return tested.param.name;
}

// The modern client's stamp: spaces then digits, at least 8 together, then one space.
bool IsTimeStamp(std::string_view text) {
  if (text.size() < 9 || text.back() != ' ') {
    return false;
  }
  text.remove_suffix(1);
  const std::size_t digits = text.find_first_not_of(' ');
  return digits != std::string_view::npos &&
         text.substr(digits).find_first_not_of("0123456789") == std::string_view::npos;
}

std::string DefusalOf(std::string_view chatCommand, const std::string& place) {
  return std::string(chatCommand) + " " + kDefaultTexts[kTemplateDefused] + place;
}

class RoadOfFlavour : public EndToEnd, public ::testing::WithParamInterface<FlavourCase> {};

// The console is open first, as when the player starts the tool beside the running game.
TEST_P(RoadOfFlavour, LaunchLineCountdownDefusalAndChannelPickFromStampedOrPlainLines) {
  ConsoleSim sim(GetParam().args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();

  const Dynamite whole = Plant(sim, "North Gate");
  PumpMessagesUntil(whole.printedMs + 2000);
  const Dynamite defused = Plant(sim, "Old Depot");
  PumpMessagesUntil(defused.printedMs + 2000);
  const std::optional<std::int64_t> defusedMs = sim.PlayedAt("defuse the Old Depot");
  ASSERT_TRUE(defusedMs) << sim.Describe();
  ASSERT_FALSE(HasFailure());
  // Past the whole countdown's end, and the last line the defused one would have had.
  PumpMessagesUntil(whole.printedMs + kLastAnnouncementMs + 3000);

  ASSERT_TRUE(PickChannel(app, "FireTeam"));
  const std::vector<std::string> bridge = {"plant the Bridge", "defuse the Bridge"};
  const std::optional<std::int64_t> bridgeMs = sim.PlayedTogetherAt(bridge);
  ASSERT_TRUE(bridgeMs) << sim.Describe();
  // The launch line, seven lines of the whole countdown and the two defusals.
  constexpr std::size_t kLines = 1 + 7 + 2;
  ASSERT_TRUE(sim.WaitForCount("exec", kLines)) << sim.Describe();
  PumpMessagesFor(kNothingMoreWithinMs);

  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_EQ(execs.size(), kLines) << sim.Describe();
  EXPECT_EQ(execs.front().text, kLaunchLine);
  EXPECT_EQ(std::count_if(execs.begin(), execs.end(),
                          [](const LogEvent& exec) { return exec.text == kLaunchLine; }),
            1)
      << sim.Describe();
  EXPECT_EQ(
      CheckExecs(AnnouncementsOf(execs, whole.place), whole.printedMs,
                 Countdown(kDefaultTexts, whole.place, kLastAnnouncementMs), kAnnouncedAfterPrint),
      "")
      << sim.Describe();
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, defused.place), *defusedMs,
                       {{0, DefusalOf("say_team", defused.place)}}, kAnnouncedAfterPrint),
            "")
      << sim.Describe();
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "Bridge."), *bridgeMs,
                       {{0, DefusalOf("say_buddy", "Bridge.")}}, kAnnouncedAfterPrint),
            "")
      << sim.Describe();

  // Every event line the tool read came stamped from the modern client, which stamps each print,
  // and plain from the original.
  std::vector<std::string> events = {"plant the North Gate", "plant the Old Depot",
                                     "defuse the Old Depot"};
  events.insert(events.end(), bridge.begin(), bridge.end());
  std::set<std::string> shown;
  for (const std::string& event : events) {
    shown.insert(sim.ShownLine(event));
  }
  std::set<std::string> read;
  for (const LogEvent& reading : sim.EventsOf("read")) {
    for (const std::string& line : SimLinesOf(reading.text)) {
      for (const std::string& event : shown) {
        if (line.ends_with(event)) {
          EXPECT_EQ(IsTimeStamp(line.substr(0, line.size() - event.size())), GetParam().stamped)
              << line;
          read.insert(event);
        }
      }
    }
  }
  EXPECT_EQ(read, shown) << sim.Describe();
}

INSTANTIATE_TEST_SUITE_P(Flavours, RoadOfFlavour, ::testing::ValuesIn(kFlavours), NameOf);

struct StartOrder {
  const char* name;
  bool legacyFirst;
};

class BothConsoles : public EndToEnd, public ::testing::WithParamInterface<StartOrder> {};

// The original's console is the one read, whichever window came first; the modern client's is
// never read, copied, cleared or typed into, and what it prints is not acted on.
TEST_P(BothConsoles, TheOriginalIsReadAndTypedIntoAndTheOtherIsLeftAlone) {
  std::optional<ConsoleSim> original;
  std::optional<ConsoleSim> legacy;
  if (GetParam().legacyFirst) {
    legacy.emplace(kLegacy);
    original.emplace();
  } else {
    original.emplace();
    legacy.emplace(kLegacy);
  }
  ASSERT_TRUE(original->Ready()) << original->Describe();
  ASSERT_TRUE(legacy->Ready()) << legacy->Describe();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(LaunchedAndReading(*original)) << original->Describe();

  ASSERT_TRUE(legacy->Event("plant the Depot")) << legacy->Describe();
  const Dynamite bridge = Plant(*original, "Bridge");
  ASSERT_FALSE(HasFailure());
  // Past the Bridge's 20-second line, and the Depot's, printed earlier, had it been read.
  PumpMessagesUntil(bridge.printedMs + 10000 + kAnnouncedAfterPrint.lateMs + 1000);

  const std::vector<LogEvent> execs = original->EventsOf("exec");
  EXPECT_THAT(original->TextsOf("exec"),
              ElementsAre(kLaunchLine, "say_team ^320 sec to Explosion ^7Bridge."))
      << original->Describe();
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, bridge.place), bridge.printedMs,
                       Countdown(kDefaultTexts, bridge.place, 10000), kAnnouncedAfterPrint),
            "")
      << original->Describe();
  for (const char* kind : {"exec", "dropped", "read", "copy", "clear"}) {
    EXPECT_THAT(legacy->EventsOf(kind), IsEmpty()) << kind << "\n" << legacy->Describe();
  }
  // Nothing typed and left there without an Enter either.
  EXPECT_EQ(TextOf(SimInputOf(legacy->Window())), "");
}

INSTANTIATE_TEST_SUITE_P(Orders, BothConsoles,
                         ::testing::Values(StartOrder{"OriginalFirst", false},
                                           StartOrder{"LegacyFirst", true}),
                         [](const ::testing::TestParamInfo<StartOrder>& tested) {
                           return std::string(tested.param.name);
                         });

struct TitleCase {
  const char* name;
  const char* title;
  // What the console executes: the launch line and the plant's first line, or nothing.
  std::vector<std::string> executed;
};

class LegacyTitle : public EndToEnd, public ::testing::WithParamInterface<TitleCase> {};

// The modern client's console is known by its title's end; its dedicated server's window, of the
// same class, is not a console to announce into.
TEST_P(LegacyTitle, DecidesWhetherTheWindowIsReadAndTypedInto) {
  ConsoleSim sim({"--flavour", "legacy", "--title", GetParam().title});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  const bool found = !GetParam().executed.empty();
  std::int64_t printedMs = 0;
  if (found) {
    ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();
    const Dynamite depot = Plant(sim, "Depot");
    ASSERT_FALSE(HasFailure());
    printedMs = depot.printedMs;
  } else {
    // No read would come to wait for: a while of looks, then the plant.
    PumpMessagesFor(1000);
    printedMs = MonotonicMs();
    ASSERT_TRUE(sim.Event("plant the Depot")) << sim.Describe();
  }
  PumpMessagesUntil(printedMs + 12000);

  EXPECT_THAT(sim.TextsOf("exec"), ElementsAreArray(GetParam().executed)) << sim.Describe();
  EXPECT_THAT(sim.EventsOf("dropped"), IsEmpty()) << sim.Describe();
  EXPECT_EQ(sim.EventsOf("read").empty(), !found) << sim.Describe();
  if (found) {
    EXPECT_EQ(CheckExecs(AnnouncementsOf(sim.EventsOf("exec"), "Depot."), printedMs,
                         Countdown(kDefaultTexts, "Depot.", 10000), kAnnouncedAfterPrint),
              "")
        << sim.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, LegacyTitle,
    ::testing::Values(TitleCase{"ProductLabelWithColon",
                                "ET: Legacy Console",
                                {kLaunchLine, "say_team ^320 sec to Explosion ^7Depot."}},
                      TitleCase{"DedicatedServer", "ET: Legacy Dedicated Server", {}}),
    [](const ::testing::TestParamInfo<TitleCase>& tested) {
      return std::string(tested.param.name);
    });

// Samples whether a window is visible every 5 ms from a thread of its own, until stopped. The
// system holds the visibility of another process's window: nothing is asked of the window.
class VisibilityWatch {
 public:
  explicit VisibilityWatch(HWND window) : window_(window) {
    thread_ = std::thread([this] {
      while (!stop_) {
        ++samples_;
        if (IsWindowVisible(window_)) {
          ++visible_;
        }
        Sleep(5);
      }
    });
  }
  ~VisibilityWatch() { Stop(); }
  VisibilityWatch(const VisibilityWatch&) = delete;
  VisibilityWatch& operator=(const VisibilityWatch&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  int Samples() const { return samples_; }
  int Visible() const { return visible_; }

 private:
  HWND window_;
  std::atomic<bool> stop_{false};
  std::atomic<int> samples_{0};
  std::atomic<int> visible_{0};
  std::thread thread_;
};

class HiddenConsole : public EndToEnd, public ::testing::WithParamInterface<FlavourCase> {};

// The game keeps its console window hidden; the tool finds it, reads and types into it, and
// never shows it.
TEST_P(HiddenConsole, IsReadAndTypedIntoAndStaysHidden) {
  ConsoleSim sim(GetParam().args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  ASSERT_NE(console, nullptr) << sim.Describe();
  ASSERT_FALSE(IsWindowVisible(console)) << "the console starts hidden";
  VisibilityWatch watch(console);

  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();
  const Dynamite depot = Plant(sim, "Depot");
  ASSERT_FALSE(HasFailure());
  const std::optional<LogEvent> first = sim.WaitForCount("exec", 2, 10000 + kReplyWithinMs);
  ASSERT_TRUE(first) << sim.Describe();
  // Past the chat spacing, which would hold the defusal back.
  PumpMessagesUntil(first->ms + 1500);
  const std::optional<std::int64_t> defusedMs = sim.PlayedAt("defuse the Depot");
  ASSERT_TRUE(defusedMs) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 3)) << sim.Describe();
  PumpMessagesFor(kNothingMoreWithinMs);
  watch.Stop();

  EXPECT_EQ(sim.Window(), console) << "the same window throughout";
  EXPECT_EQ(watch.Visible(), 0) << "of " << watch.Samples() << " samples";
  // The run lasts over ten seconds: a watch that stalled would have taken far fewer.
  EXPECT_GT(watch.Samples(), 200);
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre(kLaunchLine, "say_team ^320 sec to Explosion ^7Depot.",
                          DefusalOf("say_team", "Depot.")))
      << sim.Describe();
  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "Depot."), depot.printedMs,
                       {{10000, "say_team ^320 sec to Explosion ^7Depot."},
                        {*defusedMs - depot.printedMs, DefusalOf("say_team", "Depot.")}},
                       kAnnouncedAfterPrint),
            "")
      << sim.Describe();
}

INSTANTIATE_TEST_SUITE_P(Flavours, HiddenConsole, ::testing::ValuesIn(kFlavours), NameOf);

}  // namespace
}  // namespace boom::e2e
