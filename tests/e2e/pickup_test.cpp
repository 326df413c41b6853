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

namespace boom::e2e {
namespace {

using namespace boom::testing;

// Boomcount starts this long after the plant, and the kill line, the first stamped print after
// its first read, comes this long after the plant, or at once after that read when it came later.
constexpr std::int64_t kStartAfterPlantMs = 8000;
constexpr std::int64_t kKillAfterPlantMs = 8500;
// A kill printed this near a countdown's moment may be dated on either side of it: it is printed
// that much past the moment instead, so that whether the moment was still to come is known.
constexpr std::int64_t kKillBesideAMomentMs = 300;

// When to print the kill line, `readMs` the moment Boomcount's first read was seen, for a plant
// printed at `plantedMs` whose announcements are `moments`.
std::int64_t KillAt(std::int64_t plantedMs, std::int64_t readMs,
                    const std::vector<Expected>& moments) {
  std::int64_t at = std::max(plantedMs + kKillAfterPlantMs, readMs);
  for (const Expected& moment : moments) {
    const std::int64_t momentMs = plantedMs + moment.afterMs;
    if (at > momentMs - kKillBesideAMomentMs && at < momentMs + kKillBesideAMomentMs) {
      at = momentMs + kKillBesideAMomentMs;
    }
  }
  return at;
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

  const std::vector<Expected> countdown =
      Countdown(kDefaultTexts, Announced("Depot"), kLastAnnouncementMs);
  PumpMessagesUntil(KillAt(*planted, MonotonicMs(), countdown));
  const std::optional<std::int64_t> killed = sim.PlayedAt("kill Bob Alice");
  ASSERT_TRUE(killed) << sim.Describe();
  PumpMessagesUntil(*planted + kLastAnnouncementMs + 1500);

  // The moments already past at the pickup are not said; each one after it at its own time. Beside
  // a console already running, Boomcount reads it within a fraction of a second of its start, so
  // that the kill comes at 8.5 s and all seven are due after it.
  std::vector<Expected> expected;
  if (GetParam().picksUp) {
    std::copy_if(countdown.begin(), countdown.end(), std::back_inserter(expected),
                 [&](const Expected& e) { return *planted + e.afterMs > *killed; });
    ASSERT_FALSE(expected.empty()) << "Boomcount read the console only after the last moment";
  }
  EXPECT_EQ(CheckExecs(AnnouncementsOf(sim.EventsOf("exec"), Announced("Depot")), *planted,
                       expected, kAnnouncedAfterPrint),
            "")
      << "Boomcount's first read " << sim.EventsOf("read").front().ms - *planted
      << " ms after the plant, the kill " << *killed - *planted << " ms after it\n"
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
