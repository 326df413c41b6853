// What every end-to-end case starts from: the real Boomcount.exe and the console simulator are
// driven through tests/support; each case begins in a prefix without the settings file, with an
// empty clipboard and with none of the programs of an earlier case left. Boomcount reads the
// console where it stands (the default road) unless a case picks the clipboard road.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "tests/support/announcements.h"
#include "tests/support/boomcount.h"
#include "tests/support/clipboard.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "ui/form.h"

namespace boom::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(ui::kForm1Class, nullptr), nullptr) << "a Boomcount of an earlier case";
    ASSERT_EQ(FindWindowA(kConsoleClass, nullptr), nullptr) << "a console of an earlier case";
    ASSERT_EQ(FindWindowA(kLegacyConsoleClass, nullptr), nullptr) << "a console of an earlier case";
    testing::RemoveSettingsFile();
    ASSERT_EQ(testing::ReadSettingsFile(), std::nullopt);
    ASSERT_TRUE(testing::EmptyClipboardNow());
  }
};

// Boomcount has read `sim`'s console at least once, which takes what it holds then as history:
// only what is printed after is news. Boomcount reads the output field where it stands, and the
// console logs each read.
inline bool ToolHasRead(const testing::ConsoleSim& sim) {
  return sim.WaitForCount("read", 1, testing::kStartWithinMs).has_value();
}

// Boomcount first, then the console with ConsoleArgs(), so that the console holds no launch line;
// set up once Boomcount has read the new console.
class ToolThenConsole : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    app_.emplace();
    ASSERT_NE(app_->WaitForForm(), nullptr) << app_->Describe();
    sim_.emplace(ConsoleArgs());
    ASSERT_TRUE(sim_->Ready()) << sim_->Describe();
    ASSERT_TRUE(ToolHasRead(*sim_)) << sim_->Describe();
  }
  virtual std::vector<std::string> ConsoleArgs() const { return {}; }

  // Made in SetUp, after the prefix is clean; the console ends before Boomcount.
  std::optional<testing::Boomcount> app_;
  std::optional<testing::ConsoleSim> sim_;
};

// The console's echo of the launch line, its colour codes dropped as the console drops them.
inline constexpr char kLaunchEcho[] = "]echo \"Boomcount Launch\"";
// What the launch line prints when it runs: its text, without its quotes and colour codes.
inline constexpr char kLaunchPrint[] = "Boomcount Launch";

// Boomcount, started beside the open console `sim` at `sinceMs` or later, has entered its launch
// line there and read the console since, the echo of the launch line too.
inline bool LaunchedAndReading(const testing::ConsoleSim& sim, std::int64_t sinceMs = 0) {
  const std::string_view echo = kLaunchEcho;
  return testing::PumpUntil(
      [&] {
        std::optional<std::int64_t> launchedMs;
        for (const testing::LogEvent& event : sim.Events()) {
          if (event.ms < sinceMs) {
            continue;
          }
          if (!launchedMs && event.kind == "exec" && event.text == testing::kLaunchLine) {
            launchedMs = event.ms;
          } else if (launchedMs && event.kind == "read" &&
                     event.text.find(echo) != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      testing::kStartWithinMs);
}

// What Boomcount announces for a dynamite at `place` (a place after "the "): the place as the
// English popup ends it, with its period.
inline std::string Announced(const std::string& place) {
  return place + ".";
}

struct Dynamite {
  std::string place;  // as Boomcount announces it
  std::int64_t printedMs = 0;
};

// Plants a dynamite at `place` (a place after "the ") in `sim`'s console and returns it with the
// time the console printed it, which the countdown counts from.
inline Dynamite Plant(const testing::ConsoleSim& sim, const std::string& place) {
  Dynamite dynamite{Announced(place)};
  const std::optional<std::int64_t> printed = sim.PlayedAt("plant the " + place);
  EXPECT_TRUE(printed) << sim.Describe();
  dynamite.printedMs = printed.value_or(0);
  return dynamite;
}

}  // namespace boom::e2e
