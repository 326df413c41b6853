#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "console/roads.h"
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

template <typename Road>
Replay Play(const Scenario& scenario, const TemplateSet& templates, Road road) {
  VirtualShell shell;
  Tracker& tracker = shell.tracker;

  // Start-up: the launch line goes out, then the fields are filled with the templates read.
  shell.Carry(0, tracker.StartUp(0));
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    shell.Carry(0, tracker.SetTemplate(0, i, templates[i]));
  }

  const auto& lines = scenario.lines;
  const Millis lastLineAt = lines.empty() ? 0 : lines.back().at;
  std::size_t next = 0;
  Millis now = 0;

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
              shell.Carry(now, tracker.SelectChannel(now, event.itemIndex));
            } else if constexpr (std::is_same_v<E, TemplateEvent>) {
              shell.Carry(now, tracker.SetTemplate(now, event.index, event.text));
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
        if (read->history) {
          tracker.TakeHistory(read->printedMs, std::move(*read->history));
        } else {
          shell.Carry(now, tracker.Memo2Change(read->printedMs, std::move(read->events)));
        }
      }
    }
    shell.RunTimersAt(now);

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
