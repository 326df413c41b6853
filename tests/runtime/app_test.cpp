// The runtime apart from the window, through a shell of the test's own: what each thing that
// happens asks of the tracker, the timers, the reading thread and the settings file, and in which
// order. The end-to-end runs see the same only through the console, seconds later.
#include "runtime/app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "settings/template_file.h"
#include "tests/settings/recording_boxes.h"

namespace boom::runtime {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kDirectory[] = "settings";
constexpr char kFile[] = "settings/Boomcount.boom";

// Everything the app asked of its shell, in order, as one line each.
using Log = std::vector<std::string>;

// Files in memory; a read can be made to fail as a locked file's would.
class MemoryFiles final : public FileOps {
 public:
  explicit MemoryFiles(Log& log) : log_(log) {}

  bool Exists(const std::string& path) override { return files.contains(path); }
  FileFailure ReadAll(const std::string& path, std::string& text) override {
    log_.push_back("read " + path);
    if (readFails) {
      return std::string("The file is in use.");
    }
    text = files.at(path);
    return std::nullopt;
  }
  FileFailure WriteFlushed(const std::string& path, std::string_view text) override {
    log_.push_back("write " + path);
    files[path] = text;
    return std::nullopt;
  }
  FileFailure Replace(const std::string& from, const std::string& to) override {
    files[to] = files.at(from);
    files.erase(from);
    return std::nullopt;
  }
  void Remove(const std::string& path) override { files.erase(path); }
  void MakeDirectory(const std::string& path) override { log_.push_back("directory " + path); }

  std::map<std::string, std::string> files;
  bool readFails = false;

 private:
  Log& log_;
};

class TestShell final : public AppShell {
 public:
  explicit TestShell(Log& log) : files(log), log_(log) {}

  Millis Now() override { return now; }
  void Carry(const Effects& effects) override {
    for (const Effect& effect : effects) {
      if (const auto* type = std::get_if<TypeCommand>(&effect)) {
        log_.push_back("type " + type->command);
      } else if (const auto* start = std::get_if<StartTimer>(&effect)) {
        wakes[static_cast<std::size_t>(start->timer)] = start->dueMs;
      } else {
        wakes[static_cast<std::size_t>(std::get<StopTimer>(effect).timer)].reset();
      }
    }
  }
  std::vector<TypedCommand> TakeTyped() override { return std::exchange(typed, {}); }
  void UseRoad(Road road) override {
    log_.push_back(road == Road::kClipboard ? "road clipboard" : "road in place");
  }
  FileOps& Files() override { return files; }
  Boxes& SettingsBoxes() override { return boxes; }
  void KeepClockFine(bool fine) override { log_.push_back(fine ? "clock fine" : "clock as is"); }
  // The window's timer ids are the TimerIds, and the status line's tick comes after them.
  std::optional<TimerId> Woken(std::uintptr_t id) override {
    if (id >= kTimerCount || !wakes[id]) {
      return std::nullopt;
    }
    wakes[id].reset();
    return static_cast<TimerId>(id);
  }
  bool IsStatusTick(std::uintptr_t id) const override { return id == kStatusTick; }
  void ShowStatus(const std::string& text) override { shown.push_back(text); }
  bool TickStatus(bool on) override {
    ticking = on;
    ticksStarted += on ? 1 : 0;
    return on;
  }

  static constexpr std::uintptr_t kStatusTick = kTimerCount;
  Millis now = 0;
  // What the typing thread typed, for the app to take.
  std::vector<TypedCommand> typed;
  // The wake each timer was asked for, by TimerId.
  std::array<std::optional<Millis>, kTimerCount> wakes;
  // The status line's texts as shown, whether its tick runs and how often it was started.
  std::vector<std::string> shown;
  bool ticking = false;
  int ticksStarted = 0;
  MemoryFiles files;
  RecordingBoxes boxes;

 private:
  Log& log_;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    auto owned = std::make_unique<TestShell>(log);
    shell = owned.get();
    app = std::make_unique<App>(std::move(owned), SettingsPaths{kDirectory, kFile});
  }

  // What the console printed at `printedMs`, read by the reading thread later.
  void Printed(Millis printedMs, std::vector<ConsoleEvent> lines) {
    app->ConsoleRead({{std::move(lines), std::nullopt}, printedMs});
  }
  // Each timer whose wake is due by `t` wakes, in time order, with the clock at its due time.
  void RunTo(Millis t) {
    for (;;) {
      std::optional<std::size_t> next;
      for (std::size_t i = 0; i < kTimerCount; ++i) {
        if (shell->wakes[i] && *shell->wakes[i] <= t &&
            (!next || *shell->wakes[i] < *shell->wakes[*next])) {
          next = i;
        }
      }
      if (!next) {
        break;
      }
      shell->now = *shell->wakes[*next];
      app->OnTimer(*next);
    }
    shell->now = t;
  }
  Log Take() { return std::exchange(log, {}); }

  Log log;
  TestShell* shell = nullptr;
  std::unique_ptr<App> app;
};

TEST_F(AppTest, StartUpSendsTheLaunchLineBeforeTheTemplatesAreRead) {
  TemplateSet saved = DefaultTemplates();
  saved[kTemplate20Sec] = "^1twenty ^7";
  shell->files.files[kFile] = FormatTemplateFile(saved);
  EXPECT_EQ(app->StartUp(), saved);
  EXPECT_THAT(Take(), ElementsAre("directory settings", "type echo \"^3Boomcount ^7Launch\"",
                                  "read settings/Boomcount.boom"));
  EXPECT_THAT(shell->boxes.errors, IsEmpty());
}

TEST_F(AppTest, WithoutAFileStartUpWritesTheDefaultsAfterTheLaunchLine) {
  EXPECT_EQ(app->StartUp(), DefaultTemplates());
  const Log started = Take();
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[1], "type echo \"^3Boomcount ^7Launch\"");
  EXPECT_EQ(started[2], "write settings/Boomcount.boom.tmp");
  EXPECT_EQ(ParseTemplateFile(shell->files.files.at(kFile)), DefaultTemplates());
}

TEST_F(AppTest, AFileThatCannotBeReadShowsItsBoxAndTheLaunchLineHasGoneOut) {
  shell->files.files[kFile] = "anything";
  shell->files.readFails = true;
  EXPECT_EQ(app->StartUp(), std::nullopt) << "the fields keep their defaults";
  EXPECT_THAT(Take(), ElementsAre("directory settings", "type echo \"^3Boomcount ^7Launch\"",
                                  "read settings/Boomcount.boom"));
  ASSERT_EQ(shell->boxes.errors.size(), 1u);
  EXPECT_THAT(shell->boxes.errors[0], ::testing::HasSubstr(kFile));
}

// Each timer's wake comes back to its own countdown: two dynamites planted apart are announced
// each at its own seconds, by its own slot.
TEST_F(AppTest, EachTimersWakeReachesItsOwnCountdown) {
  app->StartUp();
  Take();
  Printed(0, {{LineKind::kPlanted, "North Gate."}});
  Printed(3000, {{LineKind::kPlanted, "Depot."}});
  EXPECT_EQ(shell->wakes[static_cast<std::size_t>(TimerId::kDynamit1)], 1000);
  EXPECT_EQ(shell->wakes[static_cast<std::size_t>(TimerId::kDynamit2)], 4000);
  RunTo(13000);
  EXPECT_THAT(Take(), ElementsAre("type say_team ^320 sec to Explosion ^7North Gate.",
                                  "type say_team ^320 sec to Explosion ^7Depot."));
  EXPECT_EQ(app->State().Slot1.Ticks, 13);
  EXPECT_EQ(app->State().Slot2.Ticks, 10);
}

// A print counts from when the console printed it, however late the window got it.
TEST_F(AppTest, APrintCountsFromWhenItWasPrinted) {
  shell->now = 1450;
  Printed(1000, {{LineKind::kPlanted, "Depot."}});
  EXPECT_EQ(shell->wakes[static_cast<std::size_t>(TimerId::kDynamit1)], 2000);
}

// The reading thread took the console's text as history at 8 s: a plant stamped 10 000 on the
// server's clock, and its newest line at 18 000. It arms nothing until the first stamped print
// after it, at 8.5 s with 18 500, which tells that the plant was printed at 0 on this clock.
TEST_F(AppTest, AHistoryAndTheStampedReadAfterItArmASlotOnTheFusesTime) {
  app->StartUp();
  Take();
  HistoryFuses fuses;
  fuses.candidates.push_back({"Depot.", 10000, 10000 + kFuseMs, std::nullopt});
  fuses.newestStamp = 18000;
  shell->now = 8000;
  app->ConsoleRead({{}, 8000, fuses});
  EXPECT_FALSE(app->State().Slot1.Following());
  EXPECT_THAT(shell->wakes, ::testing::Each(std::nullopt)) << "a history starts no timer";

  shell->now = 8600;
  app->ConsoleRead({{{}, 18500}, 8500});
  EXPECT_TRUE(app->State().Slot1.Counting);
  RunTo(9999);
  EXPECT_THAT(Take(), IsEmpty());
  RunTo(10000);
  EXPECT_THAT(Take(), ElementsAre("type say_team ^320 sec to Explosion ^7Depot."))
      << "at the plant's print + 10 s";
}

TEST_F(AppTest, EditsAndTheChannelCountForTheNextAnnouncement) {
  Printed(0, {{LineKind::kPlanted, "Depot."}});
  RunTo(5000);
  app->TemplateEdited(kTemplate20Sec, "^1twenty ^7");
  app->ChannelPicked(1);
  RunTo(10000);
  EXPECT_THAT(Take(), ElementsAre("type say_buddy ^1twenty ^7Depot."));
}

TEST_F(AppTest, SaveWritesTheFieldsAndConfirms) {
  app->StartUp();
  Take();
  TemplateSet fields = DefaultTemplates();
  fields[kTemplateDefused] = "^2gone ^7";
  app->Save(fields);
  EXPECT_THAT(Take(), ElementsAre("write settings/Boomcount.boom.tmp"));
  EXPECT_EQ(ParseTemplateFile(shell->files.files.at(kFile)), fields);
  EXPECT_EQ(shell->boxes.saved, 1);
}

TEST_F(AppTest, EachSwitchTakesTheOtherRoad) {
  EXPECT_TRUE(app->SwitchRoad());
  EXPECT_FALSE(app->SwitchRoad());
  EXPECT_TRUE(app->SwitchRoad());
  EXPECT_THAT(Take(), ElementsAre("road clipboard", "road in place", "road clipboard"));
}

// A fine clock while there is a console to read and type into, a hung one too, which may answer
// any moment; given back when it goes or Windows keeps the tool from it. Asked for and given back
// once a change, so that every request has its return.
TEST_F(AppTest, TheClockIsFineWhileAConsoleIsFollowed) {
  const ConsoleSight inPlace{Seen::kFollowed, Client::kOriginal, Road::kInPlace};
  const struct {
    ConsoleSight sight;
    const char* asked;
  } steps[] = {
      {{}, nullptr},
      {inPlace, "clock fine"},
      {{Seen::kNotAnswering, Client::kOriginal, Road::kInPlace}, nullptr},
      {{Seen::kFollowed, Client::kOriginal, Road::kClipboard}, nullptr},
      {{Seen::kElevated, Client::kModern, Road::kInPlace}, "clock as is"},
      {{Seen::kFollowed, Client::kModern, Road::kInPlace}, "clock fine"},
      {{Seen::kOutOfReach, Client::kModern, Road::kInPlace}, "clock as is"},
      {{Seen::kFollowed, Client::kModern, Road::kInPlace}, "clock fine"},
      {{}, "clock as is"},
      {{}, nullptr},
  };
  for (const auto& step : steps) {
    app->ConsoleSeen(step.sight);
    if (step.asked) {
      EXPECT_THAT(Take(), ElementsAre(step.asked));
    } else {
      EXPECT_THAT(Take(), IsEmpty());
    }
  }
}

// A tick whose wake was not asked for (one on its way as its timer stopped) wakes no countdown.
TEST_F(AppTest, ATickOfAStoppedTimerWakesNothing) {
  Printed(0, {{LineKind::kPlanted, "Depot."}});
  shell->wakes[static_cast<std::size_t>(TimerId::kDynamit1)].reset();
  shell->now = 10000;
  app->OnTimer(static_cast<std::uintptr_t>(TimerId::kDynamit1));
  app->OnTimer(static_cast<std::uintptr_t>(TimerId::kDynamit2));
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(app->State().Slot1.Ticks, 0);
}

// The status line says what was seen last and what is followed, shown at start-up and then on its
// tick, and only when its text changed. The tick runs from a read or a sight on, while a dynamite
// counts, and is never started again while it runs.
TEST_F(AppTest, TheStatusLineIsShownWhenItChangesOnItsTickWhileItMayChange) {
  enum class Step { kStartUp, kSeen, kPlanted, kPrinted, kHistory, kTick };
  const struct {
    Step step;
    Millis at;
    const char* shown;  // nullptr: nothing shown anew
    bool ticking;
  } steps[] = {
      {Step::kStartUp, 0, "Looking for the game's console...", false},
      {Step::kSeen, 10, nullptr, true},
      {Step::kTick, 250, "Modern client's console, read in place", false},
      {Step::kPlanted, 300, nullptr, true},
      {Step::kTick, 500, "Depot: 30 s", true},
      {Step::kPrinted, 600, nullptr, true},
      {Step::kTick, 750, nullptr, true},
      {Step::kTick, 1500, "Depot: 29 s", true},
      {Step::kTick, 31500, "Modern client's console, read in place", false},
      {Step::kHistory, 32000, nullptr, true},
      {Step::kTick, 32250, nullptr, false},
  };
  int started = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("at " + std::to_string(s.at));
    RunTo(s.at);
    const bool wasTicking = shell->ticking;
    switch (s.step) {
      case Step::kStartUp:
        app->StartUp();
        break;
      case Step::kSeen:
        app->ConsoleSeen({Seen::kFollowed, Client::kModern, Road::kInPlace});
        break;
      case Step::kPlanted:
        Printed(s.at, {{LineKind::kPlanted, "Depot."}});
        break;
      case Step::kPrinted:
        Printed(s.at, {});
        break;
      case Step::kHistory:
        app->ConsoleRead({{}, s.at, HistoryFuses{}});
        break;
      case Step::kTick:
        ASSERT_TRUE(wasTicking) << "a tick while none runs";
        app->OnTimer(TestShell::kStatusTick);
        break;
    }
    if (s.shown) {
      EXPECT_THAT(shell->shown, ElementsAre(s.shown));
    } else {
      EXPECT_THAT(shell->shown, IsEmpty());
    }
    shell->shown.clear();
    EXPECT_EQ(shell->ticking, s.ticking);
    started += !wasTicking && s.ticking ? 1 : 0;
    EXPECT_EQ(shell->ticksStarted, started) << "started again while it ran";
  }
}

// The typing thread says when a chat line was typed, as late as the window's thread gets round
// to it: its round trip counts from the typing, up to the read of its echo, and the line after it
// is typed that far ahead. The status line shows the figure.
TEST_F(AppTest, TheRoundTripCountsFromTheTypingTheTypingThreadReports) {
  app->StartUp();
  Printed(0, {{LineKind::kPlanted, "Depot."}});
  RunTo(10'000);
  Take();
  shell->typed = {{"echo \"^3Boomcount ^7Launch\"", 2},
                  {"say_team ^320 sec to Explosion ^7Depot.", 10'030}};
  shell->now = 10'200;
  ConsoleEvents relayed;
  relayed.AddChat("(Bob) (Depot): 20 sec to Explosion Depot.", std::nullopt);
  app->ConsoleRead({std::move(relayed), 10'126});
  EXPECT_EQ(app->State().Trip.Figure(10'200), 96) << "from the typing at 10 030, not the asking";
  RunTo(19'000);
  EXPECT_EQ(shell->wakes[static_cast<std::size_t>(TimerId::kDynamit1)], 20'000 - 96);
  shell->now = 19'500;
  app->ConsoleSeen({Seen::kFollowed, Client::kOriginal, Road::kInPlace});
  app->OnTimer(TestShell::kStatusTick);
  ASSERT_THAT(shell->shown, ::testing::Not(IsEmpty()));
  EXPECT_EQ(shell->shown.back(), "Depot: 11 s \xB7 96 ms");
}

}  // namespace
}  // namespace boom::runtime
