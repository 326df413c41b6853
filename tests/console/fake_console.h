// A game console of the test's own behind the console link, in virtual time: an output field and
// an input line the test sets and reads, a process that may run elevated, and calls that fail as
// the test says (refused, gone, or not answered), each call recorded, so that the native tests
// drive the reading and typing decisions through every way a console can fail them; and a
// clipboard beside it, which the console's copy fills and another program may hold open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_link.h"

namespace boom::testing {

class FakeConsole final : public ConsoleLink {
 public:
  enum class Call { kFind, kReach, kLineCount, kText, kType, kCopy, kClipboardRead };

  // The virtual clock, and how long an answered question takes on it; an unanswered one takes
  // its whole timeout.
  std::int64_t now = 0;
  std::int64_t answerMs = 2;

  bool open = true;
  Client client = Client::kOriginal;
  // Its process runs elevated, this one not: Windows refuses every message to it but its text's.
  bool elevated = false;
  // Its process may not be opened to read its elevation (another user's game); unless `elevated`
  // too, Windows lets its messages through.
  bool unopenable = false;
  std::string output;
  std::string input;
  // The commands typed and entered, in order. A console that runs each at once empties its
  // input line; one that does not keeps the last command there until Run.
  std::vector<std::string> entered;
  bool runsAtOnce = true;
  // The calls that fail, and how.
  std::map<Call, Reply> failing;
  // Every call made into the console, in order, and the clipboard's reads.
  std::vector<Call> calls;

  // The clipboard's text (none for a clipboard without text) and its sequence number, which each
  // write moves on; `clipboardHeld` while another program holds it open. A copy the console
  // takes lands at once: the console's output on the clipboard, then the output cleared.
  std::optional<std::string> clipboard;
  std::uint32_t clipboardSequence = 1;
  bool clipboardHeld = false;
  // Another program puts `text` on the clipboard.
  void Copies(std::string text) {
    clipboard = std::move(text);
    ++clipboardSequence;
  }

  // Another console window replaces this one, ordinary, open and empty.
  void Replace() {
    ++window_;
    open = true;
    elevated = false;
    unopenable = false;
    failing.clear();
    output.clear();
    input.clear();
  }
  // The console runs the command in its input line.
  void Run() { input.clear(); }
  // The calls since the last Take, and no more.
  std::vector<Call> TakeCalls() { return std::exchange(calls, {}); }

  std::int64_t Now() override { return now; }
  void Pause(std::int64_t ms) override { now += ms; }

  std::optional<FoundConsole> Find() override {
    calls.push_back(Call::kFind);
    if (!open) {
      return std::nullopt;
    }
    return FoundConsole{Ref(0), client};
  }
  WindowRef InputField(WindowRef console) override { return Of(console, 1); }
  WindowRef OutputField(WindowRef console) override { return Of(console, 2); }
  Elevation ElevationOf(WindowRef) override {
    calls.push_back(Call::kReach);
    if (unopenable) {
      return Elevation::kUnknown;
    }
    return elevated ? Elevation::kAbove : Elevation::kNotAbove;
  }

  CountReply AskLineCount(WindowRef output_field, unsigned withinMs) override {
    if (const std::optional<Reply> failed = Fails(Call::kLineCount, output_field, withinMs)) {
      return {*failed, 0};
    }
    std::int64_t lines = 1;
    for (std::size_t at = output.find("\r\n"); at != std::string::npos;
         at = output.find("\r\n", at + 2)) {
      ++lines;
    }
    return {Reply::kAnswered, lines};
  }
  TextReply AskText(WindowRef field, std::span<char> buffer, unsigned withinMs) override {
    if (const std::optional<Reply> failed = Fails(Call::kText, field, withinMs)) {
      return {*failed, {}};
    }
    const std::string& text = field == Ref(2) ? output : input;
    const std::size_t length = std::min(text.size(), buffer.size() - 1);
    text.copy(buffer.data(), length);
    return {Reply::kAnswered,
            {std::string_view(buffer.data(), length), length + 1 < buffer.size()}};
  }
  Reply Type(WindowRef field, const std::string& command, unsigned withinMs) override {
    if (const std::optional<Reply> failed = Fails(Call::kType, field, withinMs)) {
      return *failed;
    }
    entered.push_back(command);
    input = runsAtOnce ? std::string() : command;
    return Reply::kAnswered;
  }
  Reply PostCopyAndClear(WindowRef console) override {
    calls.push_back(Call::kCopy);
    if (!open || console != Ref(0)) {
      return Reply::kGone;
    }
    if (const auto failed = failing.find(Call::kCopy); failed != failing.end()) {
      return failed->second;
    }
    if (elevated) {
      return Reply::kRefused;
    }
    // A console with an empty output copies nothing, and the clipboard is left as it was.
    if (!output.empty()) {
      Copies(std::exchange(output, {}));
    }
    return Reply::kAnswered;
  }

  std::uint32_t ClipboardSequence() override { return clipboardSequence; }
  void ReadClipboard(const std::function<void(std::optional<std::string_view>)>& take) override {
    calls.push_back(Call::kClipboardRead);
    if (clipboardHeld) {
      take(std::nullopt);
      return;
    }
    take(clipboard ? std::string_view(*clipboard) : std::string_view());
  }

 private:
  // The window `part` of this console: 0 the console, 1 its input line, 2 its output field.
  WindowRef Ref(int part) const {
    return reinterpret_cast<WindowRef>(static_cast<std::uintptr_t>(window_ * 16 + part));
  }
  WindowRef Of(WindowRef console, int part) const {
    return console == Ref(0) ? Ref(part) : nullptr;
  }
  // How the question `call` to `field` fails, if it does: a window of a console that is gone or
  // replaced, or a failure the test asked for; the time it takes either way.
  std::optional<Reply> Fails(Call call, WindowRef field, unsigned withinMs) {
    calls.push_back(call);
    std::optional<Reply> reply;
    if (!open || (field != Ref(1) && field != Ref(2))) {
      reply = Reply::kGone;
    } else if (const auto failed = failing.find(call); failed != failing.end()) {
      reply = failed->second;
    } else if (elevated && call != Call::kText) {
      reply = Reply::kRefused;  // its text is let through, as WM_GETTEXT is
    }
    now += reply == Reply::kTimedOut ? static_cast<std::int64_t>(withinMs) : answerMs;
    return reply;
  }

  int window_ = 1;
};

// One way of refusing, for the tables of cases that drive a decision through each of them.
struct Refusal {
  const char* name;
  void (*refuse)(FakeConsole&);
};

inline void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

inline std::string NameOf(const ::testing::TestParamInfo<Refusal>& info) {
  return info.param.name;
}

}  // namespace boom::testing
