// The two roads by which the reading thread takes what the console printed, each one class with
// no call of its own: it is told what the console and the clipboard answered, and when, and says
// what to ask next and what the window is handed. The reading thread (console/road_reader.h)
// carries out the asks through the console link and dates them; the replay and the native tests
// drive the same classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "tracker/phrases.h"
#include "tracker/read_text.h"

namespace boom {

// The default road: the console's output field read where it stands. A change of its line count
// asks for its text; what follows what was read before is handed on, whole lines only
// (FieldReading), and what it held when the road first read it as history (HandOver).
class InPlaceRoad {
 public:
  explicit InPlaceRoad(const Phrases& phrases) : phrases_(phrases) {}

  // A console appeared, went or replaced the one followed: what it holds is history. `stamped`
  // when it is the modern client's, whose history is read in the server's clock.
  void ConsoleChanged(bool stamped) {
    field_.Restart();
    stamped_ = stamped;
  }
  // The line count answered, dating a change at `printedMs` (PrintDating): whether to read the
  // output field's text now.
  bool Counted(std::int64_t printedMs, std::int64_t lines) {
    return field_.Counted(printedMs, lines);
  }
  // The field's text, read after the count that asked for it (`whole` as FieldReading::Read
  // takes it): what the window is handed, if anything.
  std::optional<ReadText> Read(std::string_view text, bool whole);

 private:
  const Phrases& phrases_;
  FieldReading field_;
  HandOver handOver_;
  bool stamped_ = false;
};

// What the clipboard road asks after a look: to open the clipboard and take its text (then tell
// the road by Take and Handed), and, after that, to ask the console for a copy and a clear, dated
// when asked (CopyAsked).
struct ClipboardAsks {
  bool openClipboard = false;
  bool copy = false;
  friend bool operator==(const ClipboardAsks&, const ClipboardAsks&) = default;
};

// The clipboard road: ten times a second, and at once when the output has grown, the console is
// asked to copy its output to the clipboard and to clear it, and the clipboard is read.
// - A read is made when the clipboard changed or the poll is due, never while a copy is on its
//   way (the console's copy would fail, and the clear after it wipe the output unseen), and never
//   while the console is out of reach: nothing read could be typed, and the player's clipboard is
//   left alone.
// - The clipboard is opened only when its sequence number changed since the last read, or is
//   unknown (0): the console refills it with the same text over and over.
// - A read is dated by the copy that brought it (CopyRequests), else by itself; what the clipboard
//   held when the road began, and what the console held at its first copy, are history
//   (ClipboardHistory), the console's handed on as one.
class ClipboardRoad {
 public:
  // The road begins with the clipboard at `sequence`: what it holds then is history.
  ClipboardRoad(const Phrases& phrases, std::uint32_t sequence);

  // Before each look, at `nowMs`: the clipboard's sequence number, which tells whether it changed
  // and whether that was the copy on its way. Hands on the console's history, empty, when its
  // first copy had its time without landing: it held nothing.
  std::optional<ReadText> Watched(std::uint32_t sequence, std::int64_t nowMs);
  // A console appeared, went or replaced the one followed (`found`: there is one now, `stamped`
  // when it is the modern client's).
  void ConsoleChanged(bool found, bool stamped);
  // The console's line count answered at `answerMs`: whether to ask for an early copy now, dated
  // by the print the count showed.
  bool Counted(std::int64_t answerMs, std::int64_t lines) { return watch_.Saw(answerMs, lines); }
  // The console took a copy asked of it at `nowMs`, which dates what it brings `datedMs`.
  void CopyAsked(std::int64_t datedMs, std::int64_t nowMs);
  // After the look at `nowMs`, the clipboard at `sequence`: what to ask. `outOfReach` while the
  // console followed is.
  ClipboardAsks After(std::int64_t nowMs, std::uint32_t sequence, bool outOfReach);
  // The clipboard's text as read while it was open (up to its first NUL; empty when it holds no
  // text), or none when it was busy or unreadable: the next read tries again.
  void Take(std::optional<std::string_view> text);
  // What the read taken at `readMs` hands the window, if anything.
  std::optional<ReadText> Handed(std::int64_t readMs);

 private:
  const Phrases& phrases_;
  bool stamped_ = false;
  HandOver handOver_;
  PollText text_;
  ClipboardHistory history_;
  OutputWatch watch_;
  CopyRequests copies_;
  std::uint32_t sequence_;
  bool clipboardChanged_ = false;
  bool copyOnItsWay_ = false;
  bool copyLanded_ = false;
  std::int64_t copyDueByMs_ = 0;
  std::int64_t nextPollMs_ = 0;
  bool pollDue_ = false;
  // The sequence number at the last read that took a text; none before the first.
  std::optional<std::uint32_t> readSequence_;
  // The read asked for by After and not yet handed: its sequence number, and what it found.
  std::uint32_t readingSequence_ = 0;
  std::optional<ConsoleEvents> events_;
  bool consolesHistory_ = false;
};

}  // namespace boom
