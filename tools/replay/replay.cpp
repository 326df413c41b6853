#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "runtime/app.h"
#include "tools/replay/replay_shell.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/round_trip.h"

namespace boom::replay {

namespace {

Millis StepAtOrAfter(Millis t, Millis period) {
  return (t + period - 1) / period * period;
}

// The default road, through the reading code the program runs: the output's line count asked
// every kWatchPeriodMs from time 0, its text read when the count changed, and the whole lines
// printed since handed on. What the output holds at the first look, at time 0, is history, read
// in the server's clock on the modern client's console. The replay's console answers at once,
// and a look's lines are dated at the look, its 10 ms step, not by the program's estimate
// between two answers (PrintedLines::printedMs), so that a print's announcements keep to the
// step.
class InPlace {
 public:
  explicit InPlace(ConsoleFlavour flavour)
      : output_(flavour), stamped_(flavour == ConsoleFlavour::kModern) {}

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
  std::optional<ReadText> Look(Millis now, const Phrases& phrases) {
    nextLookMs_ += kWatchPeriodMs;
    if (!std::exchange(touched_, false) || !field_.Counted(now, output_.LineCount())) {
      return std::nullopt;
    }
    // As the reading thread reads the field: at most kFieldReadBound - 1 bytes, and not whole
    // when it holds as many or more.
    const std::string_view text = output_.Text();
    const std::optional<PrintedLines> printed =
        field_.Read(text.substr(0, kFieldReadBound - 1), text.size() + 1 < kFieldReadBound);
    if (!printed) {
      return std::nullopt;
    }
    if (printed->history) {
      return handOver_.History(printed->text, now, stamped_, phrases);
    }
    return handOver_.News(ReadConsoleEvents(printed->text, phrases), now);
  }

 private:
  ConsoleOutput output_;
  const bool stamped_;
  FieldReading field_;
  HandOver handOver_;
  bool touched_ = true;  // the first look, at time 0, takes the history
  Millis nextLookMs_ = 0;
};

// The clipboard road: every kPollPeriodMs, from one period after the start, the clipboard's text
// examined when it changed. What it holds at time 0 is history.
class ThroughTheClipboard {
 public:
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
  std::optional<ReadText> Look(Millis now, const Phrases& phrases) {
    nextLookMs_ += kPollPeriodMs;
    if (clipboard_ == examined_) {
      return std::nullopt;
    }
    examined_ = clipboard_;
    std::optional<ConsoleEvents> events = ExamineRead(poll_, clipboard_, phrases);
    if (!events) {
      return std::nullopt;
    }
    return ReadText{std::move(*events), now};
  }

 private:
  PollText poll_;
  std::string clipboard_;
  std::optional<std::string> examined_;
  Millis nextLookMs_ = kPollPeriodMs;
};

// The game server a round trip away: each chat command typed comes back as its chat line, the
// typed text after the speaker's name, colour codes stripped as `flavour`'s console strips them,
// a round trip after its typing. The line has no stamp: the replay's server keeps no clock.
class Server {
 public:
  explicit Server(ConsoleFlavour flavour)
      : stripping_(flavour == ConsoleFlavour::kModern ? Stripping::kModern : Stripping::kOriginal) {
  }

  void SetRoundTrip(std::optional<Millis> ms) { roundTripMs_ = ms; }
  // The commands typed since the last call, each relayed a round trip after it.
  void Relay(const std::vector<SentCommand>& sent) {
    for (; seen_ < sent.size(); ++seen_) {
      const std::string& command = sent[seen_].command;
      const std::size_t word = command.find(' ');
      if (!roundTripMs_ || word == std::string::npos || !IsChatCommand(command.substr(0, word))) {
        continue;
      }
      relays_.push_back({sent[seen_].at + *roundTripMs_,
                         "Player: " + StripColours(command.substr(word + 1), stripping_) + "\n"});
    }
  }
  std::optional<Millis> NextDue() const {
    return relays_.empty() ? std::nullopt : std::optional<Millis>(relays_.front().at);
  }
  // The chat line due at `now`, if one is.
  std::optional<PrintEvent> Due(Millis now) {
    if (relays_.empty() || relays_.front().at != now) {
      return std::nullopt;
    }
    PrintEvent line{std::move(relays_.front().line)};
    relays_.pop_front();
    return line;
  }

 private:
  struct Relayed {
    Millis at;
    std::string line;
  };
  const Stripping stripping_;
  std::optional<Millis> roundTripMs_;
  std::size_t seen_ = 0;
  // In time order: one round trip for all that are on their way.
  std::deque<Relayed> relays_;
};

template <typename Road>
Replay Play(const Scenario& scenario, const TemplateSet& templates, const Phrases& phrases,
            Road road, ConsoleFlavour console) {
  auto owned = std::make_unique<ReplayShell>(templates);
  ReplayShell& shell = *owned;
  const VirtualEffects& effects = shell.effects;
  runtime::App app(std::move(owned));
  Server server(console);

  // Start-up, as the window's creation runs it: the fields then take the templates read.
  if (const std::optional<TemplateSet> read = app.StartUp()) {
    for (std::size_t i = 0; i < kTemplateCount; ++i) {
      app.TemplateEdited(i, (*read)[i]);
    }
  }

  const auto& lines = scenario.lines;
  const Millis lastLineAt = lines.empty() ? 0 : lines.back().at;
  std::size_t next = 0;
  Millis now = 0;

  for (;;) {
    // A look at an unchanged console changes nothing while nothing counts or waits (no wake is
    // asked for, no chat line is on its way back), so idle stretches before the next scenario
    // line are skipped rather than looked through.
    if (!effects.NextDue() && !server.NextDue() && next < lines.size() && road.Unchanged()) {
      road.SkipTo(lines[next].at);
    }
    now = road.NextLookMs();
    if (next < lines.size())
      now = std::min(now, lines[next].at);
    if (const auto due = effects.NextDue())
      now = std::min(now, *due);
    if (const auto relay = server.NextDue())
      now = std::min(now, *relay);
    shell.now = now;

    // At one instant: the scenario's lines, the look at the console, then the timers' wakes.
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
            } else if constexpr (std::is_same_v<E, RoundTripEvent>) {
              server.SetRoundTrip(event.ms);
            } else {
              road.Take(now, event);
            }
          },
          lines[next].event);
      if (ending)
        break;
    }

    // The server's relays after the scenario's prints of the same instant.
    while (std::optional<PrintEvent> relayed = server.Due(now)) {
      road.Take(now, *relayed);
    }

    const bool looked = road.NextLookMs() == now;
    if (looked) {
      if (std::optional<ReadText> read = road.Look(now, phrases)) {
        app.ConsoleRead(std::move(*read));
      }
    }
    WakeDue(app, shell);
    server.Relay(effects.sent);

    if (ending)
      break;
    if (next == lines.size() && now > lastLineAt && looked && !effects.NextDue()) {
      break;
    }
  }
  return {std::move(shell.effects.sent), now};
}

}  // namespace

Replay Run(const Scenario& scenario, const TemplateSet& templates, const Phrases& phrases,
           ConsoleFlavour console) {
  if (scenario.throughClipboard) {
    return Play(scenario, templates, phrases, ThroughTheClipboard{}, console);
  }
  return Play(scenario, templates, phrases, InPlace{console}, console);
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
