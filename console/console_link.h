// The few calls the reading and typing threads make into the game's console, behind one small
// interface: find the console and its fields, ask the line count, read a field's text, type a
// command and press Enter, ask for a copy, and whether its process runs elevated; and the
// clipboard the clipboard road reads the console's copies from. What the
// threads decide from the answers (a console refused, gone or slow) is then plain code that the
// native tests drive with a console of their own; on Windows the calls are messages to the
// console's windows (WindowsConsole, console/console_window.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace boom {

// What the console's process token tells of its elevation beside this program's.
enum class Elevation {
  kNotAbove,  // read, and not elevated above this program
  kAbove,     // elevated while this program is not: Windows refuses it this program's messages
  kUnknown,   // its process or token may not be opened to tell (another user's game)
};

// A window of the console's as the link names it (an HWND on Windows); nullptr for none.
using WindowRef = void*;

// Which game client's console: the original game's, or the maintained modern client's.
enum class Client { kOriginal, kModern };

struct FoundConsole {
  WindowRef window = nullptr;
  Client client = Client::kOriginal;
};

// How a question to the console came back. Windows tells the failures apart by the error the
// message left: the window is gone (closed, or its thread ended), Windows refused the message
// (User Interface Privilege Isolation keeps a program from a more privileged one's windows), or
// no answer came in time (a hung or busy console).
enum class Reply { kAnswered, kGone, kRefused, kTimedOut };

struct BoundedText {
  std::string_view text;  // in the caller's buffer
  bool whole = true;      // false when the text filled the buffer: it may go on past it
};

struct CountReply {
  Reply reply = Reply::kAnswered;
  std::int64_t lines = 0;
};

struct TextReply {
  Reply reply = Reply::kAnswered;
  BoundedText read;
};

// How long one question to the console's output may wait for an answer, its text's read too.
inline constexpr unsigned kAskTimeoutMs = 100;

class ConsoleLink {
 public:
  virtual ~ConsoleLink() = default;

  // The monotonic clock the questions are timed by, in milliseconds, and a short pause of the
  // calling thread.
  virtual std::int64_t Now() = 0;
  virtual void Pause(std::int64_t ms) = 0;

  // The console's top-level window, the original game's first, or none: asks no other program
  // anything, so it never waits. Never cached: a console closed and reopened is found again.
  virtual std::optional<FoundConsole> Find() = 0;
  // Its input line and its output field; nullptr when it has none.
  virtual WindowRef InputField(WindowRef console) = 0;
  virtual WindowRef OutputField(WindowRef console) = 0;
  // Whether the console's process runs elevated while this one does not: Windows then refuses
  // this program every message that counts the output's lines or types. A process that may not be
  // opened to tell (another user's game) is no proof of either: its console is followed, and a
  // refused message tells the rest.
  virtual Elevation ElevationOf(WindowRef console) = 0;

  // How many lines the output field holds.
  virtual CountReply AskLineCount(WindowRef output, unsigned withinMs) = 0;
  // A field's text, at most `buffer.size() - 1` bytes of it, in the caller's buffer.
  virtual TextReply AskText(WindowRef field, std::span<char> buffer, unsigned withinMs) = 0;
  // Replaces the input line's text by `command` and presses Enter: answered once the console has
  // taken the text within `withinMs` and the Enter is on its way. Not answered, no Enter is
  // pressed, so a half-taken text never runs.
  virtual Reply Type(WindowRef input, const std::string& command, unsigned withinMs) = 0;
  // Asks the console to copy its whole output to the clipboard, then to clear it, without waiting.
  virtual Reply PostCopyAndClear(WindowRef console) = 0;

  // The clipboard's sequence number, which changes with every write to it; 0 when not available.
  // Asking it does not open the clipboard.
  virtual std::uint32_t ClipboardSequence() = 0;
  // Opens the clipboard and hands `take` its text while it is open (up to its first NUL, read in
  // place; empty when it holds no text), or none when another program holds it open or its text
  // could not be read.
  virtual void ReadClipboard(const std::function<void(std::optional<std::string_view>)>& take) = 0;
};

}  // namespace boom
