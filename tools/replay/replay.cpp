#include "tools/replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tracker/poll_text.h"
#include "tracker/slots.h"

namespace boom::replay {

namespace {

class VirtualTimer final : public Timer {
 public:
  explicit VirtualTimer(const Millis& now) : now_(now) {}

  void Start() override {
    if (!due_)
      due_ = now_ + kCountdownPeriodMs;
  }
  void Stop() override { due_.reset(); }
  bool Running() const override { return due_.has_value(); }

  std::optional<Millis> Due() const { return due_; }
  // Called as the tick begins, so that a Stop inside the tick wins.
  void Advance() { *due_ += kCountdownPeriodMs; }

 private:
  const Millis& now_;
  std::optional<Millis> due_;
};

class Recorder final : public CommandSink {
 public:
  explicit Recorder(const Millis& now) : now_(now) {}
  void SendToConsole(const ConsoleCommand& command) override { sent.push_back({now_, command}); }
  std::vector<SentCommand> sent;

 private:
  const Millis& now_;
};

Millis NextPollAtOrAfter(Millis t) {
  return (t + kPollPeriodMs - 1) / kPollPeriodMs * kPollPeriodMs;
}

}  // namespace

std::vector<SentCommand> Run(const Scenario& scenario, const TemplateSet& templates) {
  Millis now = 0;
  VirtualTimer dynamit1(now);
  VirtualTimer dynamit2(now);
  Recorder recorder(now);
  TemplateList fields(templates);
  Tracker tracker(dynamit1, dynamit2, recorder, fields);
  PollState poll;

  // Start-up: the chat command is reset and the launch line goes out before the first poll.
  tracker.ChatCommand = kStartChatCommand;
  recorder.SendToConsole(ConsoleCommand(kLaunchCommand));

  const auto& lines = scenario.lines;
  const Millis lastLineAt = lines.empty() ? 0 : lines.back().at;
  std::size_t next = 0;
  std::string clipboard;
  Millis nextPoll = kPollPeriodMs;

  for (;;) {
    const bool counting = dynamit1.Running() || dynamit2.Running();
    // A poll of an unchanged clipboard with no slot counting changes nothing, so idle stretches
    // before the next scenario line are skipped rather than ticked through.
    if (!counting && next < lines.size() && clipboard == poll.ClipboardText) {
      nextPoll = std::max(nextPoll, NextPollAtOrAfter(lines[next].at));
    }
    now = nextPoll;
    if (next < lines.size())
      now = std::min(now, lines[next].at);
    if (const auto due = dynamit1.Due())
      now = std::min(now, *due);
    if (const auto due = dynamit2.Due())
      now = std::min(now, *due);

    bool ending = false;
    for (; next < lines.size() && lines[next].at == now; ++next) {
      std::visit(
          [&](const auto& event) {
            using E = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<E, ClipEvent>) {
              clipboard = UpToNul(event.text);
            } else if constexpr (std::is_same_v<E, ChannelEvent>) {
              tracker.SelectChannel(event.itemIndex);
            } else if constexpr (std::is_same_v<E, TemplateEvent>) {
              fields.Set(event.index, event.text);
            } else {
              ending = true;
            }
          },
          lines[next].event);
      if (ending)
        break;
    }

    const bool polled = nextPoll == now;
    if (polled) {
      nextPoll += kPollPeriodMs;
      ApplyClipboardRead(poll, clipboard, tracker);
    }
    if (dynamit1.Due() == now) {
      dynamit1.Advance();
      tracker.Dynamit1Timer();
    }
    if (dynamit2.Due() == now) {
      dynamit2.Advance();
      tracker.Dynamit2Timer();
    }

    if (ending)
      break;
    if (next == lines.size() && now > lastLineAt && polled && !dynamit1.Running() &&
        !dynamit2.Running()) {
      break;
    }
  }
  return std::move(recorder.sent);
}

std::string FormatSent(const SentCommand& sent) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(sent.at / 1000),
                static_cast<long long>(sent.at % 1000));
  return stamp + sent.command;
}

}  // namespace boom::replay
