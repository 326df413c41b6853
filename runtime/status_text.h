// What the window's status line says: what the tool sees, at a glance, before the game goes full
// screen and when alt-tabbing out of it. One text, worked out here alone from the tracker's slots
// and what the reading thread sees of the console, so that it is tested natively as a table; the
// window only shows it. Each text fits the line's width in the window's font, one line of about
// 240 pixels at 8-point MS Sans Serif: the longest a test measures under Wine.
#pragma once

#include <string>

#include "console/console_sight.h"
#include "tracker/tracker.h"

namespace boom::runtime {

// What the line says at `now`, the most pressing first: a console Windows keeps the tool from,
// and what to do about it; each followed dynamite, its place and its seconds (which matter most,
// and stay whole when a long place is cut), a frozen one marked paused; a console that does not
// answer; none found; the console followed, which client's, and by which road.
std::string StatusText(const Tracker& tracker, const ConsoleSight& sight, Millis now);

// Whether the line changes as time passes alone: while a dynamite counts, its seconds do; a
// paused one's stand still, and else only a new read or sight changes the line.
bool CountsDown(const Tracker& tracker);

}  // namespace boom::runtime
