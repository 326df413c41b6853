#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "console/clipboard_text.h"
#include "tools/replay/virtual_shell.h"

namespace boom::replay {

namespace {

Millis NextPollAtOrAfter(Millis t) {
  return (t + kPollPeriodMs - 1) / kPollPeriodMs * kPollPeriodMs;
}

}  // namespace

Replay Run(const Scenario& scenario, const TemplateSet& templates, const Phrases& phrases) {
  VirtualShell shell;
  Tracker& tracker = shell.tracker;
  PollText poll;

  // Start-up: the launch line goes out, then the fields are filled with the templates read.
  shell.Carry(0, tracker.StartUp(0));
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    shell.Carry(0, tracker.SetTemplate(0, i, templates[i]));
  }

  const auto& lines = scenario.lines;
  const Millis lastLineAt = lines.empty() ? 0 : lines.back().at;
  std::size_t next = 0;
  std::string clipboard;
  // The clipboard text the poll last examined: reading it again would change nothing.
  std::optional<std::string> examined;
  Millis nextPoll = kPollPeriodMs;
  Millis now = 0;
  // Whether the clipboard's text was put there at time 0: what it held when the program started.
  bool atStartUp = false;

  for (;;) {
    // A poll of an unchanged clipboard changes nothing while nothing counts or waits, so idle
    // stretches before the next scenario line are skipped rather than ticked through.
    if (!shell.Counting() && !shell.DueOf(TimerId::kPacer) && next < lines.size() &&
        clipboard == examined) {
      nextPoll = std::max(nextPoll, NextPollAtOrAfter(lines[next].at));
    }
    now = nextPoll;
    if (next < lines.size())
      now = std::min(now, lines[next].at);
    if (const auto due = shell.NextDue())
      now = std::min(now, *due);

    // At one instant: the scenario's lines, the poll, what waited for the chat spacing, then
    // Dynamit1 and Dynamit2.
    bool ending = false;
    for (; next < lines.size() && lines[next].at == now; ++next) {
      std::visit(
          [&](const auto& event) {
            using E = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<E, ClipEvent>) {
              clipboard = UpToNul(event.text);
              atStartUp = now == 0;
            } else if constexpr (std::is_same_v<E, ChannelEvent>) {
              shell.Carry(now, tracker.SelectChannel(now, event.itemIndex));
            } else if constexpr (std::is_same_v<E, TemplateEvent>) {
              shell.Carry(now, tracker.SetTemplate(now, event.index, event.text));
            } else {
              ending = true;
            }
          },
          lines[next].event);
      if (ending)
        break;
    }

    if (atStartUp) {
      // History, not news: it is taken unexamined.
      atStartUp = false;
      TakeAsHistory(poll, clipboard);
      examined = clipboard;
    }

    const bool polled = nextPoll == now;
    if (polled) {
      nextPoll += kPollPeriodMs;
      if (clipboard != examined) {
        examined = clipboard;
        if (auto events = ExamineRead(poll, clipboard, phrases)) {
          shell.Carry(now, tracker.Memo2Change(now, std::move(*events)));
        }
      }
    }
    shell.RunTimersAt(now);

    if (ending)
      break;
    if (next == lines.size() && now > lastLineAt && polled && !shell.Counting() &&
        !shell.DueOf(TimerId::kPacer)) {
      break;
    }
  }
  return {std::move(shell.sent), now};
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
