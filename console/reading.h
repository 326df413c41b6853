// What the reading thread decides from what it sees of the game's console, apart from any window,
// so that it is built and tested natively as the core is: when a print happened, what of the
// console's output is new and what is history, what of it the window is handed, and, on the
// clipboard road, when to ask for an early copy and which copy a read is dated by.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/phrases.h"
#include "tracker/pickup.h"
#include "tracker/read_text.h"
#include "tracker/recogniser.h"

namespace boom {

// How the reading thread takes what the console printed: its output field read in place, or a
// copy of it through the clipboard.
enum class Road { kInPlace, kClipboard };

// How often the reading thread asks the console's output field how many lines it holds; a
// console that runs its window in a game frame answers once a frame.
inline constexpr std::int64_t kWatchPeriodMs = 10;
// How often the console window is looked for, missing or followed: each look is a round trip to
// the window manager, and finding a console's output field one more for each of its controls.
inline constexpr std::int64_t kLookForConsoleMs = 100;
// Two answers at most this far apart date a print they part by its middle.
inline constexpr std::int64_t kPrintBetweenAnswersMs = 3 * kWatchPeriodMs;

// No answer yet from the console the road follows.
inline constexpr std::int64_t kNoAnswer = INT64_MIN;

// When the console printed what its answer at `answerMs`, to the question asked at `askedMs`,
// showed first: after the answer before it (`quietAnswerMs`), so at the middle of that answer and
// this question when the two answers are close enough to tell, else at the answer. The countdown
// counts from there. A console that answers at once answers as it is asked. One that answers once
// a frame holds the question until its next pump, and prints in the work after a pump, so the
// hold tells nothing of when it printed: by the middle of the two answers, a print in the frame
// after the quiet answer would be dated at the next pump, or at the one after when no question
// came between, and its announcements typed a frame late.
std::int64_t PrintedAround(std::int64_t quietAnswerMs, std::int64_t askedMs, std::int64_t answerMs);

// How both roads date a print: by the change of the console's line count that showed it, between
// that answer and the one before (PrintedAround). In place the change asks for the field's text,
// on the clipboard road for an early copy, and the read that follows keeps the date. Every answer
// is given, changed or not, so that the next change is dated against the one just before it.
class PrintDating {
 public:
  // A console new to the road: the next answer has none before it.
  void Restart() { quietAnswerMs_ = kNoAnswer; }
  // The count answered at `answerMs` to the question asked at `askedMs`: when the console printed
  // what it shows, were that a change.
  std::int64_t Answered(std::int64_t askedMs, std::int64_t answerMs) {
    const std::int64_t printedMs = PrintedAround(quietAnswerMs_, askedMs, answerMs);
    quietAnswerMs_ = answerMs;
    return printedMs;
  }

 private:
  std::int64_t quietAnswerMs_ = kNoAnswer;
};

// When the reading thread looks for the console window. A console it follows is asked its line
// count every kWatchPeriodMs by the handles found at the last look; it is looked for again every
// kLookForConsoleMs, for a console that replaces it, and at once when a question to it fails
// (closed, or not answering). No console: every kLookForConsoleMs, and the thread, with nothing
// to ask in between, sleeps until then.
class ConsoleLookout {
 public:
  // Whether to look for the console at `nowMs`.
  bool Due(std::int64_t nowMs) const { return failed_ || nowMs >= nextLookMs_; }
  // The console was looked for at `nowMs`.
  void Looked(std::int64_t nowMs) {
    failed_ = false;
    nextLookMs_ = nowMs + kLookForConsoleMs;
  }
  // A question to the console followed went unanswered.
  void Unanswered() { failed_ = true; }
  // When the thread has something to do next, its watch's grid moved on to `gridMs`: a question
  // to the console it follows (`following`), else the next look for one.
  std::int64_t NextTickMs(std::int64_t gridMs, bool following) const {
    return following || failed_ || gridMs >= nextLookMs_ ? gridMs : nextLookMs_;
  }

 private:
  std::int64_t nextLookMs_ = INT64_MIN;
  bool failed_ = false;
};

// What the console printed since the road last took its output: whole lines, each ending in CR
// LF, as a copy and a clear would have given them, and when they were printed. Or, `history`,
// the whole lines the console held when the road took its text as history, and when it read
// them: never news, but what they left on its fuse may still be picked up.
struct PrintedLines {
  std::string text;
  std::int64_t printedMs = 0;
  bool history = false;
};

// The default road: the console's output field read where it stands. Its line count is asked
// every kWatchPeriodMs and its text read when the count changed; what was read before is kept,
// so that only what follows it is new.
// - Only whole lines are handed on: the field's last line may still be growing (a print that
//   comes in pieces), and a line is whole once the CR LF after it is there. So each line is
//   handed on once, whole.
// - The console replaces its whole text by its newest print once its own count passes its limit,
//   and the player may clear it: a text that no longer begins with what was taken before is
//   taken from its start, as new.
// - What the field holds when the road first reads it (at start, or when a console appears) is
//   history: taken, and handed on as history, never as news.
class FieldReading {
 public:
  // The console is new to the road, or the road has just begun: what the field holds when it is
  // next read is history.
  void Restart();
  // The field held `lines` lines, by an answer that dates a change at `printedMs` (PrintDating).
  // True when its text is to be read now.
  bool Counted(std::int64_t printedMs, std::int64_t lines);
  // The field's text, read after the count that asked for it. `whole` is false when the text
  // filled the read's bound, which no console's output does: such a field is taken as unknown,
  // and not read again until its count shrinks.
  std::optional<PrintedLines> Read(std::string_view text, bool whole);

 private:
  bool history_ = true;
  // The field's text up to where the road took it, as history or handed on.
  std::string taken_;
  std::int64_t lines_ = -1;
  bool readDue_ = false;
  // When the console printed what the count that asked for the read showed.
  std::int64_t changedMs_ = 0;
  // The count of a field that held more than the bound: unread while it holds as many or more.
  std::optional<std::int64_t> unknownAtLines_;
};

// The largest text the road reads from the field. The original console keeps 16384 characters and
// the modern one 32768 UTF-16 units (two bytes each at most in the system's code page), each
// plus one print; a field holding more is no console's, and is never copied whole.
inline constexpr std::size_t kFieldReadBound = 256 * 1024;

// The clipboard road's early copy: when the output has grown, a copy is asked for at once, at most
// one every kEarlyCopySpacingMs (each writes the clipboard); the poll goes on beside it.
inline constexpr std::int64_t kEarlyCopySpacingMs = 30;

class OutputWatch {
 public:
  // The output holds `lines` lines at `nowMs`. True when an early copy is to be asked for now.
  bool Saw(std::int64_t nowMs, std::int64_t lines);
  // There is no console, or the road has just begun.
  void Lost() { lines_ = 0; }

 private:
  std::int64_t lines_ = 0;  // what the last early copy saw, or less once the output was cleared
  std::int64_t lastCopyMs_ = -kEarlyCopySpacingMs;
};

// On the clipboard road, when the console was last asked to copy its output, for a read to date
// what the copy brought: the console printed it before then.
class CopyRequests {
 public:
  // A copy was asked for, to be dated `datedMs`: an early copy by the print that called for it
  // (PrintDating), the poll's by the request itself.
  void Asked(std::int64_t datedMs);
  // The clipboard changed: the copy asked for last has landed. A request made after it and
  // before the read does not date what the read finds.
  void Landed();
  // The date of what a read made at `readMs` found, taken once: that of the copy that brought it
  // when the copy was asked for within `freshMs` before, else the read's own, for a text no copy
  // of ours brought.
  std::int64_t Take(std::int64_t readMs, std::int64_t freshMs);

 private:
  static constexpr std::int64_t kNone = INT64_MIN;
  std::int64_t latest_ = kNone;
  std::int64_t landed_ = kNone;
};

// A copy request older than this did not bring what is read now: the console answers a copy
// within a frame or two, and the next poll asks again anyway.
inline constexpr std::int64_t kCopyRequestFreshMs = 150;
// How long a console may take to run a copy asked of it; a read waits no longer for it. A
// console's copy fails while the clipboard is open, and the clear after it would then wipe the
// output unseen, so no read opens the clipboard while a copy is on its way.
inline constexpr std::int64_t kCopyLandsWithinMs = 50;

// What a read of the clipboard is to the road.
enum class ClipboardReadIs {
  kNews,
  // Another program's text, from before the road began or the console's first copy landed.
  kHistory,
  // The console's first copy: the console's text, taken as history and handed on as one.
  kConsolesHistory,
};

// On the clipboard road, which reads are history: what the clipboard holds when the road begins,
// and what the console held when it was first asked for a copy after the road began or the
// console appeared. Only the second is the console's.
class ClipboardHistory {
 public:
  // The road has just begun: what the clipboard holds now is history.
  void Restart() { state_ = State::kNextRead; }
  // A console appeared: every read is history until its first copy has landed and been read, or
  // has had its time without landing (a console with an empty output copies nothing).
  void ConsoleFound() { state_ = State::kFirstCopy; }
  // A copy asked of the console had its time and did not land. True when that was its first: it
  // held nothing, and its history is empty.
  bool CopyMissed();
  // What a read of the clipboard is. `ofOurCopy` when a copy asked of the console brought it.
  ClipboardReadIs Read(bool ofOurCopy);

 private:
  enum class State { kNone, kNextRead, kFirstCopy };
  State state_ = State::kNone;
};

// What the reading thread hands the window of what a road took, in the order it took it: a
// console's text taken as history, as what it left on its fuse, so that the window has it before
// anything read after it; every read that holds an event; and, while a history with a stamp waits
// for its pickup, the first read that carries a stamp, whatever its lines: that print tells the
// server's time. The rest (most reads: chat, kills, echoes) is nothing for the window.
class HandOver {
 public:
  // The console's whole lines `crlfText`, taken as history at `readMs`. Read in the server's
  // clock, with `phrases`, only when the console is the modern client's (`stamped`): the
  // original's lines carry no stamp, and a line shaped like one is no server's time. Handed on
  // either way, so that it takes the place of a history still waiting.
  ReadText History(std::string_view crlfText, std::int64_t readMs, bool stamped,
                   const Phrases& phrases);
  // The events of what the console printed at `printedMs`: none when they are nothing for the
  // window. Only the modern client's console (`stamped`) tells the server's time: on the
  // original's, a line shaped like a stamp (a player's name may begin so) is taken for none.
  std::optional<ReadText> News(ConsoleEvents events, std::int64_t printedMs, bool stamped);

 private:
  bool pickupWaits_ = false;
};

}  // namespace boom
