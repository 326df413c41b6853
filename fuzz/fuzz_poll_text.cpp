// Clipboard reads cut from the input drive the poll's text path, the recogniser and both slots
// over fake timers, interleaved with countdown ticks and channel picks, checking after every
// step what any console text must leave true.
//
// Input: segments separated by NUL (a clipboard read never holds one: the poll stops at it).
// A segment's first byte steers the step, the rest is the text read:
//   bits 0-1  0 busy clipboard, 3 empty text (a picture), else the rest as text
//   bits 2-4  countdown rounds after the read (7 means 31, past the fuse)
//   bit 5     slot 2's timer ticks before slot 1's in each round
//   bit 6     the second byte is a channel item index (signed), taken off the text
//   bit 7     the channel is picked after the rounds instead of before the read
// An empty segment is one round of ticks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/poll_text.h"
#include "tracker/slots.h"
#include "tracker/templates.h"

namespace {

using namespace boom;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

class FakeTimer final : public Timer {
 public:
  void Start() override {
    if (running_)
      ++startsWhileRunning;
    running_ = true;
  }
  void Stop() override { running_ = false; }
  bool Running() const override { return running_; }
  int startsWhileRunning = 0;

 private:
  bool running_ = false;
};

bool IsChatCommand(std::string_view word) {
  for (const Channel& channel : kChannels) {
    if (channel.chatCommand == word)
      return true;
  }
  return false;
}

// What the console would split or choke on; the templates in use hold none of these.
bool Unsafe(char c) {
  return static_cast<unsigned char>(c) < 32 || c == ';' || c == '"';
}

bool IsTrimmed(std::string_view place) {
  return place.empty() || (static_cast<unsigned char>(place.front()) > 32 &&
                           static_cast<unsigned char>(place.back()) > 32);
}

struct Harness;

// Checks each command as it is sent, against the state in force at that moment.
class CheckingSink final : public CommandSink {
 public:
  explicit CheckingSink(Harness& harness) : harness_(harness) {}
  void SendToConsole(const ConsoleCommand& command) override;

 private:
  Harness& harness_;
};

struct Harness {
  FakeTimer dynamit1;
  FakeTimer dynamit2;
  CheckingSink sink{*this};
  TemplateList fields;  // the defaults: free of ';', '"' and control characters
  Tracker tracker{dynamit1, dynamit2, sink, fields};
  PollState poll;

  // What the step under way may send: a read only defusals, a tick only its scheduled line.
  enum class Phase { kIdle, kRead, kTick } phase = Phase::kIdle;
  const Slot* tickingSlot = nullptr;
  std::optional<TemplateIndex> scheduled;
  int sentInStep = 0;

  void Read(std::optional<std::string_view> read);
  void Round(bool slot2First);
  void TickSlot(Slot& slot, FakeTimer& timer);
  void CheckState() const;
};

void CheckingSink::SendToConsole(const ConsoleCommand& command) {
  Harness& h = harness_;
  const Tracker& t = h.tracker;
  ++h.sentInStep;
  Require(IsChatCommand(t.ChatCommand), "chat command is one of the four words");
  const std::string head = t.ChatCommand + " ";
  Require(command.starts_with(head), "command begins with the chat command in force and a space");
  for (char c : std::string_view(command).substr(head.size())) {
    Require(!Unsafe(c), "no ';', '\"' or control character after the chat command");
  }
  const auto composed = [&](TemplateIndex index, const Slot& slot) {
    return head + h.fields.Template(index) + SanitisePlace(slot.Place);
  };
  switch (h.phase) {
    case Harness::Phase::kIdle:
      Require(false, "nothing is sent outside a read or a tick");
      break;
    case Harness::Phase::kRead:
      Require(command == composed(kTemplateDefused, t.Slot1) ||
                  command == composed(kTemplateDefused, t.Slot2),
              "a read only sends a defusal, with a slot's stored place");
      Require(h.sentInStep <= 2, "one read sends at most two defusals");
      break;
    case Harness::Phase::kTick:
      Require(h.scheduled.has_value(), "a tick off the schedule sends nothing");
      Require(command == composed(*h.scheduled, *h.tickingSlot),
              "a tick sends its scheduled template with its slot's place");
      Require(h.sentInStep == 1, "a tick sends at most one line");
      break;
  }
}

void Harness::CheckState() const {
  Require(IsChatCommand(tracker.ChatCommand), "chat command is one of the four words");
  Require(dynamit1.startsWhileRunning == 0, "a plant never re-arms a counting slot 1");
  for (const Slot* slot : {&tracker.Slot1, &tracker.Slot2}) {
    Require(IsTrimmed(slot->Place), "a stored place is trimmed");
    Require(slot->Ticks >= 0 && slot->Ticks <= kFuseTicks + 1, "ticks stay within the fuse");
  }
  Require(!dynamit1.Running() || tracker.Slot1.Ticks <= kFuseTicks,
          "slot 1 never counts past the fuse");
  Require(!dynamit2.Running() || tracker.Slot2.Ticks <= kFuseTicks,
          "slot 2 never counts past the fuse");
  Require(poll.Memo2 == NormaliseLineBreaks(poll.ClipboardText),
          "the current text is the normalised clipboard text");
  Require(NormaliseLineBreaks(poll.Memo2) == poll.Memo2, "the current text has only CR LF breaks");
}

void Harness::Read(std::optional<std::string_view> read) {
  const Slot before1 = tracker.Slot1;
  const Slot before2 = tracker.Slot2;
  const bool running1 = dynamit1.Running();
  const bool running2 = dynamit2.Running();
  const std::string clipboardBefore = poll.ClipboardText;
  const std::string memoBefore = poll.Memo2;

  phase = Phase::kRead;
  sentInStep = 0;
  const bool ran = ApplyClipboardRead(poll, read, tracker);
  Require(poll.ClipboardText == (read ? *read : std::string_view(clipboardBefore)),
          "a read replaces the clipboard text, a busy one keeps it");
  Require(ran == (poll.Memo2 != memoBefore), "the recogniser runs exactly when the text changed");
  if (!ran) {
    Require(sentInStep == 0, "an unchanged text sends nothing");
    Require(tracker.Slot1.Place == before1.Place && tracker.Slot1.Ticks == before1.Ticks &&
                tracker.Slot2.Place == before2.Place && tracker.Slot2.Ticks == before2.Ticks &&
                dynamit1.Running() == running1 && dynamit2.Running() == running2,
            "an unchanged text leaves the slots alone");
  }
  CheckState();

  // The same read again is never examined twice.
  const int sent = sentInStep;
  Require(!ApplyClipboardRead(poll, read, tracker), "a repeated read does not run the recogniser");
  Require(sentInStep == sent, "a repeated read sends nothing");
  phase = Phase::kIdle;
}

void Harness::TickSlot(Slot& slot, FakeTimer& timer) {
  if (!timer.Running())
    return;
  const std::int32_t k = slot.Ticks;
  phase = Phase::kTick;
  tickingSlot = &slot;
  scheduled = ScheduledTemplate(k);
  sentInStep = 0;
  if (&timer == &dynamit1) {
    tracker.Dynamit1Timer();
  } else {
    tracker.Dynamit2Timer();
  }
  Require(slot.Ticks == k + 1, "a tick counts one");
  Require(timer.Running() == (k < kFuseTicks),
          "the tick that finds the fuse spent stops the timer");
  Require(sentInStep == (scheduled ? 1 : 0), "a scheduled tick announces, others do not");
  phase = Phase::kIdle;
  CheckState();
}

void Harness::Round(bool slot2First) {
  if (slot2First) {
    TickSlot(tracker.Slot2, dynamit2);
    TickSlot(tracker.Slot1, dynamit1);
  } else {
    TickSlot(tracker.Slot1, dynamit1);
    TickSlot(tracker.Slot2, dynamit2);
  }
}

void Step(Harness& h, std::string_view segment) {
  if (segment.empty()) {
    h.Round(false);
    return;
  }
  const auto control = static_cast<unsigned char>(segment.front());
  std::string_view text = segment.substr(1);
  std::optional<int> channel;
  if ((control & 0x40) != 0 && !text.empty()) {
    channel = static_cast<signed char>(text.front());
    text.remove_prefix(1);
  }
  const bool channelAfter = (control & 0x80) != 0;
  const auto pick = [&] {
    const std::string before = h.tracker.ChatCommand;
    h.tracker.SelectChannel(*channel);
    if (*channel >= 0 && *channel < static_cast<int>(kChannels.size())) {
      Require(h.tracker.ChatCommand == kChannels[static_cast<std::size_t>(*channel)].chatCommand,
              "an item index sets its chat command");
    } else {
      Require(h.tracker.ChatCommand == before, "any other index leaves the chat command");
    }
    h.CheckState();
  };

  if (channel && !channelAfter)
    pick();
  switch (control & 0x03) {
    case 0:
      h.Read(std::nullopt);
      break;
    case 3:
      h.Read(std::string_view{});
      break;
    default:
      h.Read(text);
      break;
  }
  const unsigned rounds = (control >> 2) & 0x07;
  for (unsigned i = 0; i < (rounds == 7 ? 31u : rounds); ++i) {
    h.Round((control & 0x20) != 0);
  }
  if (channel && channelAfter)
    pick();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Harness harness;
  harness.CheckState();
  for (;;) {
    const std::size_t end = input.find('\0');
    Step(harness, input.substr(0, end));
    if (end == std::string_view::npos)
      break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
