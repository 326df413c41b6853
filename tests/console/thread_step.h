// The reading thread's whole step (console/road_reader.h) over the fake console and clipboard, on
// its grid in virtual time, as the thread drives it, and what each look handed the window written
// as the tables write it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/road_reader.h"
#include "tests/console/fake_console.h"
#include "tests/tracker/tracker_fixture.h"

namespace boom::testing {

// A hand-over as the tables write it: "news@T +place -place", "history@T" with the stamp its
// fuses end at, or "" for none.
inline std::string Described(const std::optional<ReadText>& read) {
  if (!read) {
    return "";
  }
  std::string described = (read->history ? "history@" : "news@") + std::to_string(read->printedMs);
  for (const ConsoleEvent& e : read->events.lines) {
    if (e.kind == LineKind::kPlanted) {
      described += " +" + e.place;
    } else if (e.kind == LineKind::kDefused) {
      described += " -" + e.place;
    } else {
      described += " other";
    }
  }
  if (read->history && read->history->newestStamp) {
    described += " stamp " + std::to_string(*read->history->newestStamp);
  }
  return described;
}

class ThreadStep {
 public:
  ThreadStep(FakeConsole& fake, Road road) : fake_(fake), reader_(fake, WesternPhrases(), road) {}

  // Looks until `untilMs` on the fake's clock: what each look handed on, history and news.
  std::vector<std::string> LookUntil(std::int64_t untilMs) {
    std::vector<std::string> handed;
    while (fake_.now < untilMs) {
      const std::int64_t nowMs = fake_.now;
      for (const ReadText& read : reader_.Tick(nowMs)) {
        handed.push_back(Described(read));
      }
      nextMs_ = std::max(reader_.NextTickMs(nextMs_ + kWatchPeriodMs), nowMs);
      fake_.now = std::max(fake_.now + 1, nextMs_);
    }
    return handed;
  }
  ConsoleSight Sight() const { return reader_.Sight(fake_.now); }

 private:
  FakeConsole& fake_;
  RoadReader reader_;
  std::int64_t nextMs_ = 0;
};

}  // namespace boom::testing
