// What the simulator does when, in milliseconds after it started: open the window, print the
// script's lines, hang, close and reopen the window, quit. Time is an input: the caller asks
// with its own clock, so the order of things is tested without waiting.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/sim_core.h"

namespace boom::sim {

enum class Action { kOpen, kClose, kPrint, kHang, kQuit };

struct Due {
  std::int64_t atMs = 0;
  Action action = Action::kOpen;
  std::string text;        // Print
  std::int64_t forMs = 0;  // Hang
};

class Agenda {
 public:
  Agenda(const Options& options, const std::vector<ScriptLine>& script);

  // When the earliest entry is due; none when nothing is left.
  std::optional<std::int64_t> NextAt() const;

  // Removes and returns the earliest entry due at `nowMs` or before. Entries due at the same
  // moment come in the order they were planned: the window opens before the script prints.
  std::optional<Due> TakeDue(std::int64_t nowMs);

 private:
  void Plan(Due due);

  std::map<std::pair<std::int64_t, std::uint64_t>, Due> entries_;
  std::uint64_t planned_ = 0;
  std::int64_t reopenEveryMs_ = 0;
  std::int64_t reopenGoneMs_ = 0;
};

}  // namespace boom::sim
