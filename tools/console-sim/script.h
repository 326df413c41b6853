// The simulator's timed script: what it prints, plays and types, and when. No operating-system
// header here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boom::sim {

// What a script line does: print its text; play a game event by name; print pieces in
// successive frames; press the console's Clear button; type a line into the input and press
// Enter, as the player does.
enum class ScriptAction { kPrint, kEvent, kPieces, kClear, kEnter };

struct ScriptLine {
  std::int64_t atMs = 0;  // after the simulator started
  ScriptAction action = ScriptAction::kPrint;
  std::string text;                 // kPrint, kEnter: decoded; kEvent: the event's name
  std::vector<std::string> pieces;  // kPieces: decoded, in order
};

struct Script {
  std::vector<ScriptLine> lines;  // in file order
  std::string error;              // empty when the whole file was read
};

// Lines "MS TEXT" print TEXT. Lines "MS:ACTION ARGS" act: "MS:event NAME" plays a game event
// (see ParseGameEvent), "MS:pieces A|B|C" prints A, B and C in successive frames (each piece
// decoded once split, so "\x7c" prints a '|'), "MS:clear" presses the Clear button, "MS:enter
// TEXT" types TEXT and presses Enter. Blank lines and lines starting with '#' are skipped. CR LF
// files are accepted.
Script ParseScript(std::string_view fileText);

}  // namespace boom::sim
