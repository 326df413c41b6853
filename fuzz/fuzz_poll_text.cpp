// Clipboard reads cut from the input drive the clipboard road's text steps, the recogniser, both
// slots, their pauses and the send pacer in virtual time, interleaved with the passing of time and
// channel picks, checking after every step what any console text must leave true. The texts are
// read as on a Western European system (code page 1252).
//
// Input: segments separated by NUL (a clipboard read never holds one: the poll stops at it).
// A segment's first byte steers the step, the rest is the text read:
//   bits 0-1  0 busy clipboard, 3 empty text (a picture), else the rest as text
//   bits 2-4  seconds of virtual time after the read (7 means 31, past the fuse)
//   bit 5     the read comes 450 ms off the second, between countdown ticks
//   bit 6     the second byte is a channel item index (signed), taken off the text
//   bit 7     the channel is picked after the time passed instead of before the read
// An empty segment is one second of virtual time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/clipboard_text.h"
#include "console/line_breaks.h"
#include "fuzz/fuzz_checks.h"
#include "tools/replay/code_pages.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/tracker.h"

namespace {

using namespace boom;
using namespace boom::fuzz;

bool IsTrimmed(std::string_view place) {
  return place.empty() || (static_cast<unsigned char>(place.front()) > 32 &&
                           static_cast<unsigned char>(place.back()) > 32);
}

const Phrases& WesternPhrases() {
  static const Phrases phrases = BuildPhrases(replay::ConverterFor(replay::kDefaultCodePage));
  return phrases;
}

struct Harness {
  VirtualShell shell;
  Tracker& tracker = shell.tracker;
  PollText poll;
  Millis now = 0;
  std::size_t checked = 0;  // commands of shell.sent already checked
  std::optional<Millis> lastChat;

  void Read(std::optional<std::string_view> read);
  void Pass(Millis ms);
  void Pick(int itemIndex);
  void CheckState();
};

void Harness::CheckState() {
  Require(IsOneOfTheFourWords(tracker.ChatCommand), "chat command is one of the four words");
  int counting = 0;
  for (const auto& [slot, timer] : {std::pair{&tracker.Slot1, TimerId::kDynamit1},
                                    std::pair{&tracker.Slot2, TimerId::kDynamit2}}) {
    Require(IsTrimmed(slot->Place), "a stored place is trimmed");
    Require(slot->Ticks >= 0 && slot->Ticks <= kFuseTicks + 1, "ticks stay within the fuse");
    Require(!slot->Counting || slot->Ticks <= kFuseTicks, "no slot counts past the fuse");
    Require(slot->Counting == shell.DueOf(timer).has_value(),
            "the tracker's timers and the shell's agree");
    Require(!slot->Counting || *shell.DueOf(timer) == slot->NextTickDueMs,
            "the shell's next tick is the one the tracker counts on");
    Require(!(slot->Counting && slot->Frozen), "no slot counts while frozen");
    Require(
        !slot->Frozen || (slot->Frozen->leftMs >= 0 && slot->Frozen->leftMs <= kCountdownPeriodMs &&
                          slot->Frozen->pausedAtMs <= now),
        "a frozen slot keeps at most a period to its next tick");
    counting += slot->Counting ? 1 : 0;
  }
  Require(counting <= 2, "at most two slots count");
  Require(tracker.Pacer.Waiting.empty() || shell.DueOf(TimerId::kPacer).has_value(),
          "what waits has the pacer's timer to go out by");
  Require(NormaliseLineBreaks(poll.LastRead) == poll.LastRead,
          "the text taken has only CR LF breaks");
  for (; checked < shell.sent.size(); ++checked) {
    const SentCommand& sent = shell.sent[checked];
    const std::string_view command = sent.command;
    Require(command.size() <= kConsoleLineLimit, "no command passes the console's input line");
    const std::size_t space = command.find(' ');
    Require(space != std::string_view::npos, "a command word and a space begin every command");
    const std::string_view word = command.substr(0, space);
    Require(IsOneOfTheFourWords(word), "every command begins with one of the four words");
    for (char c : command.substr(space + 1)) {
      Require(!Unsafe(c), "no ';', '\"' or control character after the command word");
    }
    if (IsChatCommand(word)) {
      Require(!lastChat || sent.at - *lastChat >= kChatSpacingMs,
              "no two chat lines closer than the spacing");
      lastChat = sent.at;
    }
  }
}

void Harness::Read(std::optional<std::string_view> read) {
  if (!read) {
    return;  // a busy clipboard is not examined at all
  }
  const std::string takenBefore = poll.LastRead;
  std::optional<ConsoleEvents> events = ExamineRead(poll, *read, WesternPhrases());
  Require(poll.LastRead == NormaliseLineBreaks(*read),
          "the text taken is the normal form of a read");
  Require(events.has_value() == (poll.LastRead != takenBefore),
          "a text is read for events exactly when it changed");
  if (events) {
    shell.Carry(now, tracker.Memo2Change(now, std::move(*events)));
  }
  CheckState();
  const std::size_t sent = shell.sent.size();
  Require(!ExamineRead(poll, *read, WesternPhrases()), "a repeated read is not examined again");
  Require(shell.sent.size() == sent, "a repeated read sends nothing");
}

void Harness::Pass(Millis ms) {
  now += ms;
  shell.RunUntil(now);
  CheckState();
}

void Harness::Pick(int itemIndex) {
  const std::string before = tracker.ChatCommand;
  shell.Carry(now, tracker.SelectChannel(now, itemIndex));
  if (itemIndex >= 0 && itemIndex < static_cast<int>(kChannels.size())) {
    Require(tracker.ChatCommand == kChannels[static_cast<std::size_t>(itemIndex)].chatCommand,
            "an item index sets its chat command");
  } else {
    Require(tracker.ChatCommand == before, "any other index leaves the chat command");
  }
  CheckState();
}

void Step(Harness& h, std::string_view segment) {
  if (segment.empty()) {
    h.Pass(kCountdownPeriodMs);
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
  if ((control & 0x20) != 0) {
    h.Pass(450);
  }
  if (channel && !channelAfter)
    h.Pick(*channel);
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
  const unsigned seconds = (control >> 2) & 0x07;
  h.Pass((seconds == 7 ? 31 : seconds) * kCountdownPeriodMs);
  if (channel && channelAfter)
    h.Pick(*channel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Harness harness;
  harness.shell.Carry(0, harness.tracker.StartUp(0));
  Require(harness.shell.sent.size() == 1 && harness.shell.sent[0].command == kLaunchCommand,
          "start-up sends the launch line");
  harness.checked = 1;  // its quotes are the tool's own
  harness.CheckState();
  for (;;) {
    const std::size_t end = input.find('\0');
    Step(harness, input.substr(0, end));
    if (end == std::string_view::npos)
      break;
    input.remove_prefix(end + 1);
  }
  // Whatever waited for the chat spacing goes out in the end: nothing is lost.
  harness.Pass(kChatSpacingMs);
  Require(harness.tracker.Pacer.Waiting.empty(), "nothing waits longer than the spacing");
  return 0;
}
