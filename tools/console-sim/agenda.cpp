#include "tools/console-sim/agenda.h"

#include <algorithm>
#include <utility>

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

Due Entry(std::int64_t atMs, Action action) {
  Due due;
  due.atMs = atMs;
  due.action = action;
  return due;
}

}  // namespace

Agenda::Agenda(const Options& options, const std::vector<ScriptLine>& script)
    : reopenEveryMs_(options.reopenEveryMs), reopenGoneMs_(options.reopenGoneMs) {
  Plan(Entry(options.startLateMs, Action::kOpen));
  // The reopen rhythm starts with the window, so a late start does not close a window that
  // was never opened.
  if (reopenEveryMs_ > 0) {
    Plan(Entry(options.startLateMs + reopenEveryMs_, Action::kClose));
  }
  for (const ScriptLine& line : script) {
    Due due = Entry(line.atMs, ActionOf(line.action));
    due.text = line.text;
    due.pieces = line.pieces;
    Plan(std::move(due));
  }
  for (const Hang& hang : options.hangs) {
    Due due = Entry(hang.atMs, Action::kHang);
    due.forMs = hang.forMs;
    Plan(std::move(due));
  }
  if (options.quitAfterMs) {
    Plan(Entry(*options.quitAfterMs, Action::kQuit));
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
                     Entry(due.atMs + reopenGoneMs_, Action::kOpen));
    Plan(Entry(due.atMs + reopenEveryMs_, Action::kClose));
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
