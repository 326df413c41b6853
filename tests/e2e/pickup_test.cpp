// A dynamite planted before Boomcount started: on the modern client's console its stamps carry the
// fuse across the start, and Boomcount picks it up at the first stamped print after its first
// read; the original game's console stamps nothing, and nothing is picked up there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/tolerances.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;

// Boomcount starts this long after the plant, and a kill line comes this long after the plant, or
// at once after Boomcount's first read when that came later.
constexpr std::int64_t kStartAfterPlantMs = 8000;
constexpr std::int64_t kKillAfterPlantMs = 8500;

// When the console printed the pickup's print: the first print after Boomcount's first read, which
// took the history. That is the launch line's text when it lands after that read, else the kill.
std::optional<std::int64_t> PickupPrintMs(const ConsoleSim& sim) {
  const std::vector<LogEvent> reads = sim.EventsOf("read");
  if (reads.empty()) {
    return std::nullopt;
  }
  for (const LogEvent& print : sim.EventsOf("print")) {
    if (print.ms > reads.front().ms) {
      return print.ms;
    }
  }
  return std::nullopt;
}

// The announcements of `countdown`, for a plant printed at `plantedMs`, due after `fromMs`.
std::vector<Expected> DueAfter(const std::vector<Expected>& countdown, std::int64_t plantedMs,
                               std::int64_t fromMs) {
  std::vector<Expected> due;
  std::copy_if(countdown.begin(), countdown.end(), std::back_inserter(due),
               [&](const Expected& e) { return plantedMs + e.afterMs > fromMs; });
  return due;
}

struct PickupCase {
  const char* name;
  std::vector<std::string> consoleArgs;
  bool picksUp;
};

// Each case runs under the locale whose code page its console's language needs (see
// CMakeLists.txt).
class Pickup : public EndToEnd, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(Pickup, APlantBeforeTheStartIsAnnouncedAtEachOfItsMomentsOnlyFromTheModernClientsStamps) {
  ConsoleSim sim(GetParam().consoleArgs);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const std::optional<std::int64_t> planted = sim.PlayedAt("plant the Depot");
  ASSERT_TRUE(planted) << sim.Describe();
  PumpMessagesUntil(*planted + kStartAfterPlantMs);
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();

  PumpMessagesUntil(std::max(*planted + kKillAfterPlantMs, MonotonicMs()));
  const std::optional<std::int64_t> killed = sim.PlayedAt("kill Bob Alice");
  ASSERT_TRUE(killed) << sim.Describe();
  PumpMessagesUntil(*planted + kLastAnnouncementMs + 1500);

  // The moments already past at the pickup are not said; each one after it at its own time. Beside
  // a console already running, Boomcount reads it within a fraction of a second of its start, so
  // that all seven are due after the pickup. One due as near the pickup's print as Boomcount's
  // dating of it may go either way.
  const std::vector<Expected> countdown =
      Countdown(kDefaultTexts, Announced("Depot"), kLastAnnouncementMs);
  std::vector<Expected> surely;
  std::vector<Expected> maybe;
  if (GetParam().picksUp) {
    const std::optional<std::int64_t> pickupMs = PickupPrintMs(sim);
    ASSERT_TRUE(pickupMs) << sim.Describe();
    surely = DueAfter(countdown, *planted, *pickupMs + kPrintDatedWithinMs);
    maybe = DueAfter(countdown, *planted, *pickupMs - kPrintDatedWithinMs);
    ASSERT_FALSE(surely.empty()) << "Boomcount read the console only after the last moment";
  }
  const std::vector<LogEvent> announced = AnnouncementsOf(sim.EventsOf("exec"), Announced("Depot"));
  const std::string why = CheckExecs(announced, *planted, surely, kAnnouncedAfterPrint);
  EXPECT_TRUE(why.empty() || CheckExecs(announced, *planted, maybe, kAnnouncedAfterPrint).empty())
      << why << "Boomcount's first read " << sim.EventsOf("read").front().ms - *planted
      << " ms after the plant\n"
      << sim.Describe();
}

// The server has run a while: its stamps have nine digits and more.
INSTANTIATE_TEST_SUITE_P(
    Consoles, Pickup,
    ::testing::Values(
        PickupCase{"Modern", {"--flavour", "legacy", "--server-time", "123456789"}, true},
        PickupCase{"ModernFrench",
                   {"--flavour", "legacy", "--language", "fr", "--server-time", "123456789"},
                   true},
        PickupCase{"Original", {}, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace boom::e2e
