// One look of the reading thread at a time on one road, through the console link: the console
// followed (console/followed_console.h) is looked for, asked its line count and dated, and the
// road (console/roads.h) says what else to ask, which this carries out: the output's text, a copy,
// a read of the clipboard. Portable, so that the native tests drive the thread's whole step with a
// console and a clipboard of their own; the thread (console/console_reader.h) only keeps the grid
// and posts what a look hands on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/console_link.h"
#include "console/console_sight.h"
#include "console/followed_console.h"
#include "console/reading.h"
#include "console/roads.h"
#include "tracker/phrases.h"
#include "tracker/read_text.h"

namespace boom {

class RoadReader {
 public:
  // Reads by `road` from now on: what the console holds then is history. `link` and `phrases`
  // outlive it.
  RoadReader(ConsoleLink& link, const Phrases& phrases, Road road);

  // One look due at `nowMs` on the thread's grid: what the window is handed, in order.
  std::vector<ReadText> Tick(std::int64_t nowMs);
  // When the next look is due, the grid moved on to `gridMs`. In place, with no console to ask,
  // none is due before the next look for one; the clipboard road also watches the clipboard at
  // the grid's pace.
  std::int64_t NextTickMs(std::int64_t gridMs) const {
    return clipboard_ ? gridMs : console_.NextTickMs(gridMs);
  }
  // What the thread sees of the console at `nowMs`.
  ConsoleSight Sight(std::int64_t nowMs) const { return console_.Sight(road_, nowMs); }

 private:
  void AskForCopy(std::int64_t datedMs);
  void ThroughTheClipboard(std::vector<ReadText>& handed);

  ConsoleLink& link_;
  const Road road_;
  FollowedConsole console_;
  std::optional<InPlaceRoad> inPlace_;
  std::vector<char> buffer_;
  std::optional<ClipboardRoad> clipboard_;
};

}  // namespace boom
