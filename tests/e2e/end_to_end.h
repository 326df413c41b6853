// What every end-to-end case starts from: the real Boomcount.exe and the console simulator are
// driven through tests/support; each case begins in a prefix without the settings file, with an
// empty clipboard and with none of the programs of an earlier case left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "tests/support/boomcount.h"
#include "tests/support/clipboard.h"
#include "tests/support/console_sim.h"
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
    // The first poll examines what the clipboard holds at start-up.
    ASSERT_TRUE(testing::EmptyClipboardNow());
  }
};

// Boomcount first, then the console with ConsoleArgs(), so that the console holds no launch line.
class ToolThenConsole : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    app_.emplace();
    ASSERT_NE(app_->WaitForForm(), nullptr) << app_->Describe();
    sim_.emplace(ConsoleArgs());
    ASSERT_TRUE(sim_->Ready()) << sim_->Describe();
  }
  virtual std::vector<std::string> ConsoleArgs() const { return {}; }

  // Made in SetUp, after the prefix is clean; the console ends before Boomcount.
  std::optional<testing::Boomcount> app_;
  std::optional<testing::ConsoleSim> sim_;
};

// Boomcount, started beside the open console `sim`, has entered its launch line there and polled a
// few times since. Until then its window's thread is still busy with the start, and a plant
// printed then would test the start-up's timing rather than the road.
inline bool LaunchedAndPolling(const testing::ConsoleSim& sim) {
  if (!sim.WaitForCount("exec", 1, testing::kStartWithinMs)) {
    return false;
  }
  const std::size_t copies = sim.EventsOf("copy").size();
  return sim.WaitForCount("copy", copies + 5).has_value();
}

struct Dynamite {
  std::string place;
  std::int64_t seenMs = 0;  // the copy that held the plant
};

// Plants a dynamite at `place` (a place after "the ") in `sim`'s console and returns it as seen.
inline Dynamite Plant(const testing::ConsoleSim& sim, const std::string& place) {
  Dynamite dynamite{place};
  const std::optional<std::int64_t> seen = sim.PrintSeen("Planted at the " + place + "\n");
  EXPECT_TRUE(seen) << sim.Describe();
  dynamite.seenMs = seen.value_or(0);
  return dynamite;
}

}  // namespace boom::e2e
