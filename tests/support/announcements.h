// What the console should execute for a countdown, worked out apart from the program's own
// table, and the check of what it did execute against it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/event_log.h"
#include "tests/support/tolerances.h"
#include "tracker/templates.h"

namespace boom::testing {

// The texts Boomcount announces with when no settings file was there.
extern const TemplateSet kDefaultTexts;
// The line Boomcount enters once at its start, on no channel.
inline constexpr char kLaunchLine[] = R"(echo "^3Boomcount ^7Launch")";
// The tick 31 seconds after arming ends a countdown: its last announcement is due at 29.
inline constexpr std::int64_t kLastAnnouncementMs = 29000;

// An announcement: when it is due after the moment its countdown is counted from, and its
// command; and how much later than the check's tolerance it may come, when a test measured a
// stall of the console's own window as it fell due.
struct Expected {
  std::int64_t afterMs;
  std::string command;
  std::int64_t graceMs = 0;
};

// Text as it comes back from a window that holds it: an ANSI text passes through the window's
// wide characters in the system's code page, both in the tool's fields and in the console.
std::string ThroughWindow(std::string_view text);

// The announcements of a dynamite at `place` on the channel `chatCommand`, due up to `untilMs`
// after its arming, from `templates`: 20, 10, 5, 4, 3, 2 and 1 seconds before the explosion at 30.
// Composed here, apart from the program: the places of the tests hold nothing that the program
// would clean from them.
std::vector<Expected> Countdown(const TemplateSet& templates, std::string_view place,
                                std::int64_t untilMs,
                                std::string_view chatCommand = kStartChatCommand);

// Every command executed after `fromMs` against `expected`: the same commands in the same order,
// each due after `fromMs` within `tolerance`. Empty when all is well, else why not, a line each.
std::string CheckExecs(const std::vector<LogEvent>& execs, std::int64_t fromMs,
                       const std::vector<Expected>& expected, Tolerance tolerance);

// The announcements of one executed line, each with the line's command word: a shared line holds
// several, parted by " ^7| ".
std::vector<std::string> PartsOf(const std::string& line);

// The announcements of `place` (those ending in it) among executed lines, each at the time of the
// line that carried it, in order.
std::vector<LogEvent> AnnouncementsOf(const std::vector<LogEvent>& execs, std::string_view place);

}  // namespace boom::testing
