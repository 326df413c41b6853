#include "tools/console-sim/agenda.h"

#include <algorithm>

namespace boom::sim {
namespace {

Action ActionOf(ScriptAction action) {
  switch (action) {
    case ScriptAction::kPrint:
      return Action::kPrint;
    case ScriptAction::kEvent:
      return Action::kEvent;
    case ScriptAction::kPieces:
      return Action::kPieces;
    case ScriptAction::kClear:
      return Action::kClear;
    case ScriptAction::kEnter:
      return Action::kEnter;
  }
  return Action::kPrint;
}

}  // namespace

Agenda::Agenda(const Options& options, const std::vector<ScriptLine>& script)
    : reopenEveryMs_(options.reopenEveryMs), reopenGoneMs_(options.reopenGoneMs) {
  Plan({options.startLateMs, Action::kOpen, {}, {}, 0});
  // The reopen rhythm starts with the window, so a late start does not close a window that
  // was never opened.
  if (reopenEveryMs_ > 0) {
    Plan({options.startLateMs + reopenEveryMs_, Action::kClose, {}, {}, 0});
  }
  for (const ScriptLine& line : script) {
    Plan({line.atMs, ActionOf(line.action), line.text, line.pieces, 0});
  }
  for (const Hang& hang : options.hangs) {
    Plan({hang.atMs, Action::kHang, {}, {}, hang.forMs});
  }
  if (options.quitAfterMs) {
    Plan({*options.quitAfterMs, Action::kQuit, {}, {}, 0});
  }
}

std::optional<std::int64_t> Agenda::NextAt() const {
  if (entries_.empty()) {
    return std::nullopt;
  }
  return entries_.begin()->first.first;
}

std::optional<Due> Agenda::TakeDue(std::int64_t nowMs) {
  if (entries_.empty() || entries_.begin()->first.first > nowMs) {
    return std::nullopt;
  }
  const std::uint64_t order = entries_.begin()->first.second;
  Due due = std::move(entries_.begin()->second);
  entries_.erase(entries_.begin());
  // Only the reopen rhythm plans Close, and each one plans the next round from its own due time,
  // so a late or hung loop does not shift the rhythm. The reopen takes the close's place in the
  // order, so that without a gap nothing planned for that moment finds the window missing.
  if (due.action == Action::kClose) {
    entries_.emplace(std::make_pair(due.atMs + reopenGoneMs_, order),
                     Due{due.atMs + reopenGoneMs_, Action::kOpen, {}, {}, 0});
    Plan({due.atMs + reopenEveryMs_, Action::kClose, {}, {}, 0});
  }
  return due;
}

void Agenda::Plan(Due due) {
  const std::int64_t at = due.atMs;
  entries_.emplace(std::make_pair(at, planned_++), std::move(due));
}

std::int64_t NextFrame(std::int64_t current, std::int64_t nowUs, std::int64_t frameUs) {
  const std::int64_t firstNotPast = nowUs <= 0 ? 0 : (nowUs + frameUs - 1) / frameUs;
  return std::max(current + 1, firstNotPast);
}

}  // namespace boom::sim
