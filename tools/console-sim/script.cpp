#include "tools/console-sim/script.h"

#include <optional>
#include <utility>

#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {

namespace {

// One script line after its time: "TEXT" when `action` is empty, else "ACTION[ ARGS]". Empty
// when it was read into `line`, else what is wrong.
std::string ParseScriptAction(std::string_view action, std::string_view args, ScriptLine& line) {
  if (action.empty()) {
    const std::optional<std::string> text = DecodeEscapes(args);
    if (!text) {
      return "bad escape in TEXT";
    }
    line.text = *text;
    return {};
  }
  if (action == "event") {
    if (!ParseGameEvent(args)) {
      return "no game event '" + std::string(args) + "'";
    }
    line.action = ScriptAction::kEvent;
    line.text = args;
    return {};
  }
  if (action == "pieces") {
    line.action = ScriptAction::kPieces;
    for (;;) {
      const std::size_t bar = args.find('|');
      const std::optional<std::string> piece = DecodeEscapes(args.substr(0, bar));
      if (!piece) {
        return "bad escape in a piece";
      }
      line.pieces.push_back(*piece);
      if (bar == std::string_view::npos) {
        return {};
      }
      args.remove_prefix(bar + 1);
    }
  }
  if (action == "clear") {
    line.action = ScriptAction::kClear;
    return args.empty() ? std::string() : "clear takes nothing";
  }
  if (action == "enter") {
    const std::optional<std::string> text = DecodeEscapes(args);
    if (!text) {
      return "bad escape in TEXT";
    }
    line.action = ScriptAction::kEnter;
    line.text = *text;
    return {};
  }
  return "no action '" + std::string(action) + "'";
}

}  // namespace

Script ParseScript(std::string_view fileText) {
  Script script;
  std::size_t lineNumber = 0;
  while (!fileText.empty()) {
    ++lineNumber;
    const std::size_t lf = fileText.find('\n');
    std::string_view line = fileText.substr(0, lf);
    fileText = lf == std::string_view::npos ? std::string_view() : fileText.substr(lf + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) {
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::string_view head = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // "MS:ACTION": a time, then the action's name.
    const std::size_t colon = head.find(':');
    const std::optional<std::int64_t> at = ParseMs(head.substr(0, colon));
    const std::string_view action =
        colon == std::string_view::npos ? std::string_view() : head.substr(colon + 1);
    ScriptLine parsed;
    std::string error = !at || (colon != std::string_view::npos && action.empty())
                            ? "expected MS TEXT or MS:ACTION ARGS"
                            : ParseScriptAction(action, rest, parsed);
    if (!error.empty()) {
      script.error = "line " + std::to_string(lineNumber) + ": " + error;
      return script;
    }
    parsed.atMs = *at;
    script.lines.push_back(std::move(parsed));
  }
  return script;
}

}  // namespace boom::sim
