// How long the Windows tests wait, and how far off a moment may be, under Wine on a shared and
// noisy machine. Each bound is named for what it bounds. The waits are patience, never a speed
// asked of the program: a wait that runs out fails the case that needed the thing it waited for.
#pragma once

#include <windows.h>

#include <cstdint>

namespace boom::testing {

// A program's window after CreateProcess: Boomcount's form, or the console simulator's "ready".
// Wine shows one in one to three seconds in a fresh prefix, and several times that on a machine
// that runs other prefixes beside it.
inline constexpr DWORD kStartWithinMs = 30000;
// Boomcount's form with a settings file of 100 MiB, which it reads before the form shows.
inline constexpr DWORD kStartWithHugeSettingsWithinMs = 60000;
// Another process's window answering a sent message, or what follows at once from an action: a
// box after a click, the command run after its Enter, the copy that holds a print, a process's
// end after WM_CLOSE. A few frames of the console, a few polls of Boomcount, and a stall of a
// loaded machine.
inline constexpr DWORD kReplyWithinMs = 10000;
// test-helper.exe run to its end: copying 640 MiB onto the clipboard takes Wine several seconds.
inline constexpr DWORD kHelperEndsWithinMs = 60000;
// A whole countdown, from the copy that armed it to its last announcement 29 s later, and a reply.
inline constexpr DWORD kCountdownEndsWithinMs = 30000 + kReplyWithinMs;
// How long a test watches, once what it waited for has come, for what must not follow (another
// command, a second box): it would come within a few of Boomcount's polls and the console's
// frames.
inline constexpr DWORD kNothingMoreWithinMs = 500;

// The promise the fault tests hold Boomcount's window to: it answers WM_NULL within a second,
// whatever the clipboard, the console or the settings file do. Longer, and the user sees a hung
// window.
inline constexpr DWORD kAnswersWithinMs = 1000;

// What the window's thread is held to beside a fault: it waits on no other program (the clipboard
// and the console have threads of their own), so a WM_NULL asked every kPromptProbeEveryMs is
// answered within this. A window that read the clipboard or typed into the console itself would
// take seconds beside a 200 MB text or a hung console.
inline constexpr DWORD kAnswersPromptlyWithinMs = 100;
inline constexpr DWORD kPromptProbeEveryMs = 50;
// Beside a fault that stalls every program under Wine (a text of hundreds of MiB moving through
// the wineserver), the window and the console's own are asked this often, so that a stall as long
// as an announcement's tolerance is seen by both.
inline constexpr DWORD kStallProbeEveryMs = 10;

// How much later than its deadline a thread of the console link may give a command up, under a
// loaded Wine: the wait that timed out returns late, and so does the check of the test.
inline constexpr std::int64_t kGiveUpSlackMs = 300;

// How much earlier and later than its due time a moment may come.
struct Tolerance {
  std::int64_t earlyMs;
  std::int64_t lateMs;
};

// An announcement against the console's print of its plant, end to end under Wine (Boomcount.exe
// beside the simulator). Boomcount reads the console where it stands every 10 ms and dates a print
// between two answers; a little before is that dating and the countdown timer's jitter, and later
// is the console's frame loop taking the typed command, or a loaded machine.
inline constexpr Tolerance kAnnouncedAfterPrint{150, 500};
// The same against the copy that carried the plant, for Boomcount on the clipboard road: it arms
// at its first read of that copy, at once when the copy lands or at the latest a poll (100 ms)
// later.
inline constexpr Tolerance kAnnouncedAfterCopy{150, 500};
// The same while a fault of the clipboard or the console is on, for what the console can take:
// nothing of the fault reaches the window's thread or the typing, so what is left is the dating of
// the print, the hand-over between threads and the console's reply on a loaded Wine. Early is a
// print dated between two answers, or on the clipboard road a read dated by the copy asked for
// before the one that carried the plant.
inline constexpr Tolerance kAnnouncedOnTimeBesideFault{30, 50};
// Beside a settings file that fails or is huge: reading and writing it is the window's own work,
// shown in its boxes, and a stall of the disk holds the window's thread while it lasts.
inline constexpr Tolerance kAnnouncedAfterCopyBesideFault{150, 1200};
// How far either side of its due time an announcement may come against the arming its test saw
// (the poll and the countdown in the test's own process, or the arming worked out from the
// announcements that came): the countdown timer's schedule and the console's frame loop only. A
// countdown that drifts by a system tick a second (29 ticks of 15.6 ms) or one that starts from
// the wrong poll misses it.
inline constexpr std::int64_t kAnnouncedOffArmingMs = 250;
// When the reading thread dates a print against when the console printed it: it asks every 10 ms
// and dates a print between the answer that showed it and the one before, so a few milliseconds
// either side; more is a loaded machine's delay of an answer.
inline constexpr std::int64_t kPrintDatedWithinMs = 60;
// A modern console's stamp against the log's time of the moment it stands for (its print, a map
// restart): the console reads the same clock for both a moment apart; more is a loaded machine
// holding the console's thread between the two.
inline constexpr std::int64_t kStampBesideItsLogLineMs = 20;
// A soak's announcement against the replay's time for it. The replay reads a print at its next
// poll, up to 100 ms after it, and Boomcount dates it by the print itself: a little before; a
// long run meets every stall the machine has.
inline constexpr Tolerance kAnnouncedAfterReplay{200, 1500};
// A wake-up timer's due wake against its due time, in the test's own process. Early is only the
// clock read in whole milliseconds; late is the system timer's tick and a shared machine. A
// countdown that drifts by the system's tick each period, or bursts after a stall, misses it by
// far.
inline constexpr Tolerance kTickAfterDueTime{2, 60};

}  // namespace boom::testing
