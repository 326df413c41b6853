#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "console/road_reader.h"
#include "console/roads.h"
#include "runtime/app.h"
#include "tools/replay/replay_shell.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/round_trip.h"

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

  // What the reading thread would post of the look at `now`, dated at the look.
  std::vector<ReadText> Look(Millis now) {
    nextLookMs_ += kWatchPeriodMs;
    std::vector<ReadText> handed;
    if (!std::exchange(touched_, false) || !road_.Counted(now, output_.LineCount())) {
      return handed;
    }
    // As the reading thread reads the field: at most kFieldReadBound - 1 bytes, and not whole
    // when it holds as many or more.
    const std::string_view text = output_.Text();
    if (std::optional<ReadText> read =
            road_.Read(text.substr(0, kFieldReadBound - 1), text.size() + 1 < kFieldReadBound)) {
      handed.push_back(std::move(*read));
    }
    return handed;
  }

 private:
  ConsoleOutput output_;
  InPlaceRoad road_;
  bool touched_ = true;  // the first look, at time 0, takes the history
  Millis nextLookMs_ = 0;
};

// The console and the clipboard as the clipboard road finds them, behind the console link the
// reading thread's step drives (console/road_reader.h): a console there from the start, in reach,
// that answers at once and runs a copy asked of it at once (its output, when it holds any, on the
// clipboard, then the output cleared), and a clipboard that another program may write.
class ReplayLink final : public ConsoleLink {
 public:
  explicit ReplayLink(ConsoleFlavour flavour) : output(flavour), flavour_(flavour) {}

  // Another program puts `text` on the clipboard.
  void Copies(std::string_view text) {
    clipboard_ = text;
    ++sequence_;
  }

  std::int64_t Now() override { return now; }
  void Pause(std::int64_t) override {}
  std::optional<FoundConsole> Find() override {
    return FoundConsole{Ref(kConsole),
                        flavour_ == ConsoleFlavour::kModern ? Client::kModern : Client::kOriginal};
  }
  WindowRef InputField(WindowRef) override { return Ref(kInput); }
  WindowRef OutputField(WindowRef) override { return Ref(kOutput); }
  Elevation ElevationOf(WindowRef) override { return Elevation::kNotAbove; }
  CountReply AskLineCount(WindowRef, unsigned) override {
    return {Reply::kAnswered, output.LineCount()};
  }
  TextReply AskText(WindowRef, std::span<char> buffer, unsigned) override {
    const std::size_t length = std::min(output.Text().size(), buffer.size() - 1);
    output.Text().copy(buffer.data(), length);
    return {Reply::kAnswered, {{buffer.data(), length}, length + 1 < buffer.size()}};
  }
  // The app's typed commands are the shell's to record: nothing is typed through this link.
  Reply Type(WindowRef, const std::string&, unsigned) override { return Reply::kAnswered; }
  Reply PostCopyAndClear(WindowRef) override {
    // An empty output copies nothing: the clipboard is left as it was.
    if (!output.Text().empty()) {
      Copies(output.Text());
    }
    output.Clear();
    return Reply::kAnswered;
  }
  std::uint32_t ClipboardSequence() override { return sequence_; }
  void ReadClipboard(const std::function<void(std::optional<std::string_view>)>& take) override {
    take(UpToNul(clipboard_));
  }

  // The replay's instant, set before each look.
  Millis now = 0;
  ConsoleOutput output;

 private:
  enum Part { kConsole = 1, kInput, kOutput };
  static WindowRef Ref(Part part) {
    return reinterpret_cast<WindowRef>(static_cast<std::uintptr_t>(part));
  }

  const ConsoleFlavour flavour_;
  std::string clipboard_;
  std::uint32_t sequence_ = 1;
};

// The clipboard road, through the reading thread's own step over the replay's link: a look every
// kWatchPeriodMs from time 0, its line count, the early copies it asks for and the poll's every
// kPollPeriodMs, and the clipboard's read, as the program makes them. What the clipboard holds at
// time 0 is history, and so is the console's first copy. Every look is made: the poll keeps its
// own grid.
class ThroughTheClipboard {
 public:
  ThroughTheClipboard(ConsoleFlavour flavour, const Phrases& phrases)
      : phrases_(phrases), link_(flavour) {}

  Millis NextLookMs() const { return nextLookMs_; }
  bool Unchanged() const { return false; }
  void SkipTo(Millis) {}

  void Take(Millis, const PrintEvent& print) { link_.output.Print(print.text); }
  void Take(Millis, const ClearEvent&) { link_.output.Clear(); }
  void Take(Millis, const ClipEvent& clip) { link_.Copies(clip.text); }

  std::vector<ReadText> Look(Millis now) {
    nextLookMs_ += kWatchPeriodMs;
    link_.now = now;
    if (!reader_) {
      // The program starts at the first look: what the clipboard and the console hold then is
      // history.
      reader_.emplace(link_, phrases_, Road::kClipboard);
    }
    return reader_->Tick(now);
  }

 private:
  const Phrases& phrases_;
  ReplayLink link_;
  std::optional<RoadReader> reader_;
  Millis nextLookMs_ = 0;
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

template <typename ReadingRoad>
Replay Play(const Scenario& scenario, const TemplateSet& templates, ReadingRoad road,
            ConsoleFlavour console) {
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
      for (ReadText& read : road.Look(now)) {
        app.ConsoleRead(std::move(read));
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
           ConsoleFlavour console, Road road) {
  if (scenario.throughClipboard || road == Road::kClipboard) {
    return Play(scenario, templates, ThroughTheClipboard(console, phrases), console);
  }
  return Play(scenario, templates, InPlace(console, phrases), console);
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
