// soak-run MINUTES [SEED]
// Boomcount.exe beside console-sim.exe (both from this program's folder) for MINUTES: the console
// prints a plant, a defusal or a pause every few seconds; the commands Boomcount should type are
// worked out by the replay on the same timeline. Prints what arrived against what was due, the
// timing errors, and Boomcount's working set over the run. A print that the console wiped before
// Boomcount's reading or copy held it (its "lost" line: the output replaced at its limit, or a
// clear) Boomcount never saw: what it would have set off is reported apart, and the rest is
// worked out again without it. Exit code 0 when every announcement still due arrived on time,
// none extra, and the working set did not grow.
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/boomcount.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/event_log.h"
#include "tests/support/files.h"
#include "tests/support/tolerances.h"
#include "tools/console-sim/console_text.h"
#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"
#include "tools/replay/code_pages.h"
#include "tools/replay/replay.h"
#include "tracker/templates.h"

namespace {

using boom::replay::Millis;
using boom::sim::kLogClear;
using boom::sim::kLogCopy;
using boom::sim::kLogExec;
using boom::sim::kLogLost;
using boom::sim::kLogPrint;
using boom::sim::kLogRead;
using boom::testing::LogEvent;
using boom::testing::MonotonicMs;
// The first events come once Boomcount surely is up; the last countdown ends before the end.
constexpr Millis kFirstEventMs = 8000;
constexpr Millis kTailMs = 35000;
constexpr DWORD kSampleEveryMs = 5000;
// A working set that ends more than this above its level after the first minute has grown.
constexpr SIZE_T kGrowthLimitBytes = 1u << 20;

struct Event {
  Millis atMs;          // after the simulator started
  std::string name;     // the game event the script plays
  std::string printed;  // what the console prints for it
};

Event EventAt(Millis atMs, std::string name) {
  std::string printed = boom::sim::OriginalPrint(name);
  return {atMs, std::move(name), std::move(printed)};
}

// Plants, defusals of places still counting (now and then of one never planted) and pauses,
// 2 to 6 seconds apart. Every text differs from the one before it, as the game's lines do (the
// poll ignores a copy equal to the last one). A countdown's ticks keep the phase of the plant that
// started its timer, and an event that lands on a tick may be read just before it or just after
// (the replay reads it first): so each event is put where it is furthest from the phases of the
// plants of the last half minute.
// The offset into the second from `secondMs` (a multiple of 50 ms) furthest from the tick phases
// of the plants in `plantTimes` that may still be counting.
Millis FarFromTicks(Millis secondMs, const std::vector<Millis>& plantTimes) {
  constexpr Millis kCountingMs = 32000;
  Millis best = 0;
  Millis bestDistance = -1;
  for (Millis offset = 0; offset < 1000; offset += 50) {
    Millis nearest = 1000;
    for (const Millis plant : plantTimes) {
      if (secondMs - plant < kCountingMs) {
        const Millis phase = (secondMs + offset - plant) % 1000;
        nearest = std::min(nearest, std::min(phase, 1000 - phase));
      }
    }
    if (nearest > bestDistance) {
      best = offset;
      bestDistance = nearest;
    }
  }
  return best;
}

std::vector<Event> MakeEvents(Millis untilMs, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Event> events;
  std::vector<int> planted;
  int serial = 0;
  std::vector<Millis> plantTimes;
  for (Millis second = kFirstEventMs; second < untilMs;
       second += 1000 * std::uniform_int_distribution<Millis>(2, 6)(random)) {
    const Millis at = second + FarFromTicks(second, plantTimes);
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    ++serial;
    if (roll < 45) {
      planted.push_back(serial);
      plantTimes.push_back(at);
      events.push_back(EventAt(at, "plant the Gate " + std::to_string(serial)));
    } else if (roll < 80) {
      int place = serial;
      if (!planted.empty() && roll < 75) {
        const std::size_t pick = std::uniform_int_distribution<std::size_t>(
            planted.size() > 3 ? planted.size() - 3 : 0, planted.size() - 1)(random);
        place = planted[pick];
        planted.erase(planted.begin() + static_cast<std::ptrdiff_t>(pick));
      }
      events.push_back(EventAt(at, "defuse the Gate " + std::to_string(place)));
    } else {
      events.push_back(EventAt(at, "info pause (" + std::to_string(serial) + ")"));
    }
  }
  return events;
}

struct Sample {
  Millis atMs;
  SIZE_T workingSet;
  SIZE_T privateBytes;
};

std::optional<Sample> Measure(HANDLE process, Millis atMs) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    return std::nullopt;
  }
  return Sample{atMs, counters.WorkingSetSize, counters.PrivateUsage};
}

// What the replay says Boomcount types for the events that are not `unseen`.
std::vector<boom::SentCommand> DueFor(const std::vector<Event>& events,
                                      const std::vector<bool>& unseen, Millis runMs) {
  // The console holds what it printed as ConsoleText makes it; the replay reads it at the first
  // poll after the print, on a poll grid that starts with the simulator.
  boom::replay::Scenario scenario;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!unseen[i]) {
      scenario.lines.push_back(
          {events[i].atMs, boom::replay::ClipEvent{boom::sim::ConsoleText(events[i].printed)}});
    }
  }
  scenario.lines.push_back({runMs, boom::replay::EndEvent{}});
  const boom::Phrases phrases =
      boom::BuildPhrases(boom::replay::ConverterFor(boom::replay::kDefaultCodePage));
  std::vector<boom::SentCommand> due =
      boom::replay::Run(scenario, boom::DefaultTemplates(), phrases).sent;
  // The launch line is typed at start-up, not on the timeline.
  due.erase(std::remove_if(due.begin(), due.end(),
                           [](const auto& sent) { return sent.command == boom::kLaunchCommand; }),
            due.end());
  return due;
}

// The commands of `from` that `other` does not have, at the same time, as many times over.
std::vector<boom::SentCommand> NotIn(const std::vector<boom::SentCommand>& from,
                                     const std::vector<boom::SentCommand>& other) {
  std::vector<bool> taken(other.size(), false);
  std::vector<boom::SentCommand> out;
  for (const auto& sent : from) {
    bool found = false;
    for (std::size_t i = 0; i < other.size() && !found; ++i) {
      found = !taken[i] && other[i].at == sent.at && other[i].command == sent.command;
      taken[i] = taken[i] || found;
    }
    if (!found) {
      out.push_back(sent);
    }
  }
  return out;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? T{} : values[values.size() / 2];
}

double KiB(SIZE_T bytes) {
  return static_cast<double>(bytes) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
  const unsigned seed =
      argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : GetTickCount();
  const Millis runMs = static_cast<Millis>(minutes * 60000.0);
  if (runMs < kFirstEventMs + kTailMs) {
    std::fprintf(stderr, "soak-run: a run needs at least %lld seconds\n",
                 static_cast<long long>((kFirstEventMs + kTailMs) / 1000));
    return 2;
  }
  const std::vector<Event> events = MakeEvents(runMs - kTailMs, seed);
  const std::vector<boom::SentCommand> allDue =
      DueFor(events, std::vector<bool>(events.size(), false), runMs);

  const std::string scriptPath = boom::testing::TempFilePath("soak-script");
  std::string script;
  for (const Event& event : events) {
    script += std::to_string(event.atMs) + ":event " + event.name + '\n';
  }
  if (!boom::testing::WriteFileBytes(scriptPath, script)) {
    std::fprintf(stderr, "soak-run: cannot write %s\n", scriptPath.c_str());
    return 1;
  }
  std::printf("soak: %.1f minutes, seed %u, %zu events, %zu announcements due\n", minutes, seed,
              events.size(), allDue.size());
  std::fflush(stdout);

  boom::testing::ConsoleSim sim({"--script", scriptPath});
  if (!sim.Ready()) {
    std::fprintf(stderr, "soak-run: the console did not come: %s", sim.Describe().c_str());
    return 1;
  }
  const std::int64_t simStartedMs = sim.StartedMs();
  boom::testing::Boomcount tool;
  if (!tool.Started()) {
    std::fprintf(stderr, "soak-run: %s\n", tool.Describe().c_str());
    return 1;
  }

  std::vector<Sample> samples;
  const std::int64_t endMs = simStartedMs + runMs;
  int lastMinute = 0;
  while (MonotonicMs() < endMs && tool.Running() && sim.Running()) {
    Sleep(kSampleEveryMs);
    if (const auto sample = Measure(tool.Handle(), MonotonicMs() - simStartedMs)) {
      samples.push_back(*sample);
    }
    const int minute = static_cast<int>((MonotonicMs() - simStartedMs) / 60000);
    if (minute > lastMinute) {
      lastMinute = minute;
      std::printf("soak: minute %d, working set %.0f KiB\n", minute,
                  samples.empty() ? 0.0 : KiB(samples.back().workingSet));
      std::fflush(stdout);
    }
  }
  const bool toolLived = tool.Running();
  const bool simLived = sim.Running();
  tool.End();
  sim.End();

  // The log's times are absolute; the script's count from the simulator's own start, which the
  // prints show.
  const std::vector<LogEvent> log = sim.Events();
  std::vector<std::int64_t> offsets;
  std::size_t nextEvent = 0;
  std::vector<const LogEvent*> execs;
  // The events printed that no read or copy of Boomcount's has held yet; a "lost" line holding one
  // wiped it unseen.
  std::vector<std::size_t> unseen;
  std::vector<bool> lost(events.size(), false);
  const auto holds = [&](const LogEvent& line, std::size_t i) {
    return line.text.find(boom::sim::ConsoleText(events[i].printed)) != std::string::npos;
  };
  for (const LogEvent& line : log) {
    if (line.kind == kLogPrint && nextEvent < events.size() &&
        line.text == events[nextEvent].printed) {
      offsets.push_back(line.ms - events[nextEvent].atMs);
      unseen.push_back(nextEvent);
      ++nextEvent;
    } else if (line.kind == kLogExec && line.text != boom::kLaunchCommand) {
      execs.push_back(&line);
    } else if (line.kind == kLogLost) {
      for (const std::size_t i : unseen) {
        lost[i] = holds(line, i);
      }
      unseen.clear();
    } else if (line.kind == kLogRead || line.kind == kLogCopy) {
      std::erase_if(unseen, [&](std::size_t i) { return holds(line, i); });
    } else if (line.kind == kLogClear) {
      unseen.clear();  // copied just before, or logged lost
    }
  }
  const std::int64_t offset = Median(offsets);
  const std::size_t lostPrints =
      static_cast<std::size_t>(std::count(lost.begin(), lost.end(), true));
  // What Boomcount can have typed: the replay without the prints it never saw. A lost plant takes
  // its countdown away; a lost defusal or pause leaves a countdown running that would have ended.
  const std::vector<boom::SentCommand> due = lostPrints == 0 ? allDue : DueFor(events, lost, runMs);
  const std::vector<boom::SentCommand> lostDue = NotIn(allDue, due);
  const std::vector<boom::SentCommand> addedDue = NotIn(due, allDue);

  std::vector<bool> used(execs.size(), false);
  constexpr Millis kWellOffMedianMs = 100;
  std::vector<Millis> errors;
  std::vector<const boom::SentCommand*> matched;  // beside errors, for the report
  std::vector<const boom::SentCommand*> missing;
  for (const auto& sent : due) {
    // The closest execution of the same text: two dynamites at one place announce the same
    // texts a moment apart, and the first match in time may be the other one's.
    std::optional<std::size_t> best;
    Millis bestError = 0;
    for (std::size_t i = 0; i < execs.size(); ++i) {
      const Millis error = execs[i]->ms - offset - sent.at;
      if (!used[i] && execs[i]->text == sent.command &&
          error >= -boom::testing::kAnnouncedAfterReplay.earlyMs &&
          error <= boom::testing::kAnnouncedAfterReplay.lateMs &&
          (!best || std::llabs(error) < std::llabs(bestError))) {
        best = i;
        bestError = error;
      }
    }
    if (best) {
      used[*best] = true;
      errors.push_back(bestError);
      matched.push_back(&sent);
    } else {
      missing.push_back(&sent);
    }
  }
  std::vector<const LogEvent*> extra;
  for (std::size_t i = 0; i < execs.size(); ++i) {
    if (!used[i]) {
      extra.push_back(execs[i]);
    }
  }

  std::printf("\nsoak report (seed %u)\n", seed);
  std::printf("  events printed:      %zu of %zu\n", nextEvent, events.size());
  std::printf("  Boomcount ran to the end: %s; console ran to the end: %s\n",
              toolLived ? "yes" : "NO", simLived ? "yes" : "NO");
  std::printf("  announcements due:   %zu\n", allDue.size());
  std::printf(
      "  wiped by the console before Boomcount saw them: %zu prints, %zu announcements not "
      "due\n",
      lostPrints, lostDue.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (lost[i]) {
      std::printf("    print at %lld.%03lld: %s", static_cast<long long>(events[i].atMs / 1000),
                  static_cast<long long>(events[i].atMs % 1000), events[i].printed.c_str());
    }
  }
  for (const auto& sent : lostDue) {
    std::printf("    not due: %s\n", boom::replay::FormatSent(sent).c_str());
  }
  for (const auto& sent : addedDue) {
    std::printf("    due instead: %s\n", boom::replay::FormatSent(sent).c_str());
  }
  std::printf("  still due:           %zu\n", due.size());
  std::printf("  arrived:             %zu\n", errors.size());
  std::printf("  missing:             %zu\n", missing.size());
  for (const auto* sent : missing) {
    std::printf("    %s\n", boom::replay::FormatSent(*sent).c_str());
  }
  std::printf("  extra:               %zu\n", extra.size());
  for (const LogEvent* line : extra) {
    std::printf("    %lld.%03lld %s\n", static_cast<long long>((line->ms - offset) / 1000),
                static_cast<long long>((line->ms - offset) % 1000), line->text.c_str());
  }
  if (!errors.empty()) {
    const Millis median = Median(errors);
    Millis spread = 0;
    for (const Millis error : errors) {
      spread = std::max(spread, error > median ? error - median : median - error);
    }
    std::printf(
        "  timing error (arrival minus the replay's time, which reads a print at its next poll, "
        "up to 100 ms after it):\n    median %lld ms, min %lld ms, max %lld ms, most off the "
        "median %lld ms\n",
        static_cast<long long>(median),
        static_cast<long long>(*std::min_element(errors.begin(), errors.end())),
        static_cast<long long>(*std::max_element(errors.begin(), errors.end())),
        static_cast<long long>(spread));
    // Each one well off the median, and then the prints and the console's commands around it,
    // to be looked at beside the replay's timeline.
    std::vector<Millis> offAt;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      if (errors[i] - median > kWellOffMedianMs || median - errors[i] > kWellOffMedianMs) {
        std::printf("    %+lld ms: %s\n", static_cast<long long>(errors[i] - median),
                    boom::replay::FormatSent(*matched[i]).c_str());
        offAt.push_back(matched[i]->at);
      }
    }
    if (!offAt.empty()) {
      // The arming a first one off goes back to: at most 31 s before it.
      const Millis fromMs = offAt.front() - 31000;
      const Millis toMs = offAt.front() + 1000;
      std::printf("  the console's log from %lld s to %lld s (the script's time):\n",
                  static_cast<long long>(fromMs / 1000), static_cast<long long>(toMs / 1000));
      for (const LogEvent& line : log) {
        const Millis at = line.ms - offset;
        if (at >= fromMs && at <= toMs && line.kind != kLogClear &&
            (line.kind != kLogCopy || !line.text.empty())) {
          std::printf("    %lld.%03lld %s %s\n", static_cast<long long>(at / 1000),
                      static_cast<long long>(at % 1000), line.kind.c_str(), line.text.c_str());
        }
      }
    }
  }
  bool grew = true;
  if (!samples.empty()) {
    SIZE_T maxSet = 0;
    for (const Sample& s : samples) {
      maxSet = std::max(maxSet, s.workingSet);
    }
    // The level after the first minute: start-up and the first poll's pages are in by then.
    const auto settled = std::find_if(samples.begin(), samples.end(),
                                      [](const Sample& s) { return s.atMs >= 60000; });
    const Sample& base = settled != samples.end() ? *settled : samples.front();
    const Sample& last = samples.back();
    grew = last.workingSet > base.workingSet + kGrowthLimitBytes;
    std::printf(
        "  working set (%zu samples): start %.0f KiB, after 1 min %.0f KiB, end %.0f KiB, max "
        "%.0f KiB\n",
        samples.size(), KiB(samples.front().workingSet), KiB(base.workingSet), KiB(last.workingSet),
        KiB(maxSet));
    // Wine leaves PrivateUsage at 0; Windows fills it.
    if (last.privateBytes != 0) {
      std::printf("  private bytes: after 1 min %.0f KiB, end %.0f KiB\n", KiB(base.privateBytes),
                  KiB(last.privateBytes));
    }
    std::printf("  working set grew: %s\n", grew ? "YES" : "no");
  } else {
    std::printf("  working set: no sample could be taken\n");
  }
  const bool ok = toolLived && simLived && missing.empty() && extra.empty() && !grew &&
                  nextEvent == events.size();
  std::printf("  verdict: %s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
