#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "console/roads.h"
#include "runtime/app.h"
#include "settings/settings_store.h"
#include "settings/template_file.h"
#include "tools/replay/virtual_shell.h"

namespace boom::replay {

namespace {

Millis StepAtOrAfter(Millis t, Millis period) {
  return (t + period - 1) / period * period;
}

// The default road, through the road the program's reading thread drives (console/roads.h): the
// output's line count asked every kWatchPeriodMs from time 0, its text read when the count changed,
// and the whole lines printed since handed on. What the output holds at the first look, at time 0,
// is history, read in the server's clock on the modern client's console. The replay's console
// answers at once, and a look's lines are dated at the look, its 10 ms step, not by the program's
// estimate between two answers (PrintedLines::printedMs), so that a print's announcements keep to
// the step.
class InPlace {
 public:
  InPlace(ConsoleFlavour flavour, const Phrases& phrases) : output_(flavour), road_(phrases) {
    // The console is there from the start: what it holds at the first look is history.
    road_.ConsoleChanged(flavour == ConsoleFlavour::kModern);
  }

  Millis NextLookMs() const { return nextLookMs_; }
  // Nothing was printed or cleared since the last look: the next one answers the same count.
  bool Unchanged() const { return !touched_; }
  void SkipTo(Millis t) { nextLookMs_ = std::max(nextLookMs_, StepAtOrAfter(t, kWatchPeriodMs)); }

  void Take(Millis, const PrintEvent& print) {
    output_.Print(print.text);
    touched_ = true;
  }
  void Take(Millis, const ClearEvent&) {
    output_.Clear();
    touched_ = true;
  }
  // A scenario of this road holds no clip line.
  void Take(Millis, const ClipEvent&) {}

  // What the reading thread would post of the look at `now`, dated at the look; none when it
  // posts nothing.
  std::optional<ReadText> Look(Millis now) {
    nextLookMs_ += kWatchPeriodMs;
    if (!std::exchange(touched_, false) || !road_.Counted(now, output_.LineCount())) {
      return std::nullopt;
    }
    // As the reading thread reads the field: at most kFieldReadBound - 1 bytes, and not whole
    // when it holds as many or more.
    const std::string_view text = output_.Text();
    return road_.Read(text.substr(0, kFieldReadBound - 1), text.size() + 1 < kFieldReadBound);
  }

 private:
  ConsoleOutput output_;
  InPlaceRoad road_;
  bool touched_ = true;  // the first look, at time 0, takes the history
  Millis nextLookMs_ = 0;
};

// The clipboard road: every kPollPeriodMs, from one period after the start, the clipboard's text
// examined when it changed. What it holds at time 0 is history.
class ThroughTheClipboard {
 public:
  explicit ThroughTheClipboard(const Phrases& phrases) : phrases_(phrases) {}

  Millis NextLookMs() const { return nextLookMs_; }
  // The clipboard holds the text the poll last examined: reading it again would change nothing.
  bool Unchanged() const { return clipboard_ == examined_; }
  void SkipTo(Millis t) { nextLookMs_ = std::max(nextLookMs_, StepAtOrAfter(t, kPollPeriodMs)); }

  void Take(Millis now, const ClipEvent& clip) {
    clipboard_ = UpToNul(clip.text);
    if (now == 0) {
      // What the clipboard held when the program started: history, taken unexamined.
      TakeAsHistory(poll_, clipboard_);
      examined_ = clipboard_;
    }
  }
  // A scenario of this road holds no print or clear line.
  void Take(Millis, const PrintEvent&) {}
  void Take(Millis, const ClearEvent&) {}

  // The clipboard's own text is never the console's history: nothing is picked up on this road.
  std::optional<ReadText> Look(Millis now) {
    nextLookMs_ += kPollPeriodMs;
    if (clipboard_ == examined_) {
      return std::nullopt;
    }
    examined_ = clipboard_;
    std::optional<ConsoleEvents> events = ExamineRead(poll_, clipboard_, phrases_);
    if (!events) {
      return std::nullopt;
    }
    return ReadText{std::move(*events), now};
  }

 private:
  const Phrases& phrases_;
  PollText poll_;
  std::string clipboard_;
  std::optional<std::string> examined_;
  Millis nextLookMs_ = kPollPeriodMs;
};

// The settings file in memory: it holds the templates the run plays with, as the program's
// start-up reads them.
class SettingsInMemory final : public FileOps, public Boxes {
 public:
  explicit SettingsInMemory(const TemplateSet& templates) : file_(FormatTemplateFile(templates)) {}

  bool Exists(const std::string& path) override { return path == paths_.File; }
  FileFailure ReadAll(const std::string&, std::string& text) override {
    text = file_;
    return std::nullopt;
  }
  // Only a save writes, and a run saves nothing.
  FileFailure WriteFlushed(const std::string&, std::string_view) override { return std::nullopt; }
  FileFailure Replace(const std::string&, const std::string&) override { return std::nullopt; }
  void Remove(const std::string&) override {}
  void MakeDirectory(const std::string&) override {}
  // A file in memory never fails: no box is shown.
  void ShowError(std::string_view) override {}
  void ShowSaved() override {}

  const SettingsPaths& Paths() const { return paths_; }

 private:
  const SettingsPaths paths_;
  const std::string file_;
};

// The app's shell in virtual time: the clock is the run's, typed commands are recorded with it,
// and the wakes the tracker asks for are kept for the run to call in when due (the virtual
// shell's record; its own tracker stays unused, the app's decides).
class ReplayShell final : public runtime::AppShell {
 public:
  ReplayShell(const Millis& now, VirtualShell& record, SettingsInMemory& settings)
      : now_(now), record_(record), settings_(settings) {}

  Millis Now() override { return now_; }
  void Carry(const Effects& effects) override { record_.Carry(now_, effects); }
  // A run reads by the one road its scenario names.
  void UseRoad(Road) override {}
  FileOps& Files() override { return settings_; }
  Boxes& SettingsBoxes() override { return settings_; }
  void KeepClockFine(bool) override {}

 private:
  const Millis& now_;
  VirtualShell& record_;
  SettingsInMemory& settings_;
};

template <typename Road>
Replay Play(const Scenario& scenario, const TemplateSet& templates, Road road) {
  VirtualShell shell;
  Millis now = 0;
  SettingsInMemory settings(templates);
  runtime::App app(std::make_unique<ReplayShell>(now, shell, settings), settings.Paths());

  // Start-up, as the window makes it: the launch line goes out, then the fields are filled with
  // the templates read, each a change of its field.
  if (const std::optional<TemplateSet> read = app.StartUp()) {
    for (std::size_t i = 0; i < kTemplateCount; ++i) {
      app.TemplateEdited(i, (*read)[i]);
    }
  }

  const auto& lines = scenario.lines;
  const Millis lastLineAt = lines.empty() ? 0 : lines.back().at;
  std::size_t next = 0;

  for (;;) {
    // A look at an unchanged console changes nothing while nothing counts or waits, so idle
    // stretches before the next scenario line are skipped rather than looked through.
    if (!shell.Counting() && !shell.DueOf(TimerId::kPacer) && next < lines.size() &&
        road.Unchanged()) {
      road.SkipTo(lines[next].at);
    }
    now = road.NextLookMs();
    if (next < lines.size())
      now = std::min(now, lines[next].at);
    if (const auto due = shell.NextDue())
      now = std::min(now, *due);

    // At one instant: the scenario's lines, the look at the console, what waited for the chat
    // spacing, then Dynamit1 and Dynamit2.
    bool ending = false;
    for (; next < lines.size() && lines[next].at == now; ++next) {
      std::visit(
          [&](const auto& event) {
            using E = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<E, ChannelEvent>) {
              app.ChannelPicked(event.itemIndex);
            } else if constexpr (std::is_same_v<E, TemplateEvent>) {
              app.TemplateEdited(event.index, event.text);
            } else if constexpr (std::is_same_v<E, EndEvent>) {
              ending = true;
            } else {
              road.Take(now, event);
            }
          },
          lines[next].event);
      if (ending)
        break;
    }

    const bool looked = road.NextLookMs() == now;
    if (looked) {
      if (std::optional<ReadText> read = road.Look(now)) {
        app.ConsoleRead(std::move(*read));
      }
    }
    // As the shell's timers wake the window: the pacer (what waited for the chat spacing), then
    // Dynamit1, then Dynamit2. Each wake is taken before its handler runs, so that what the
    // handler asks for (the next tick, or none) stands.
    for (const TimerId timer : {TimerId::kPacer, TimerId::kDynamit1, TimerId::kDynamit2}) {
      if (shell.DueOf(timer) == now) {
        shell.DueOf(timer).reset();
        app.TimerDue(timer);
      }
    }

    if (ending)
      break;
    if (next == lines.size() && now > lastLineAt && looked && !shell.Counting() &&
        !shell.DueOf(TimerId::kPacer)) {
      break;
    }
  }
  return {std::move(shell.sent), now};
}

}  // namespace

Replay Run(const Scenario& scenario, const TemplateSet& templates, const Phrases& phrases,
           ConsoleFlavour console) {
  if (scenario.throughClipboard) {
    return Play(scenario, templates, ThroughTheClipboard(phrases));
  }
  return Play(scenario, templates, InPlace(console, phrases));
}

std::string FormatSent(const SentCommand& sent) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(sent.at / 1000),
                static_cast<long long>(sent.at % 1000));
  std::string line = stamp;
  // A byte below 32 (a template may hold a tab or a line break) is written as \xHH, so that one
  // command is always one output line.
  for (const char c : sent.command) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      line += escaped;
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace boom::replay
