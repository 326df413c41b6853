// The game console's output field as a scenario's prints and the player's Clear leave it, with the
// line count the reading thread asks of it, so that the replay reads it on the road the program
// runs by default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boom::replay {

// The original game's console, or the maintained modern client's.
enum class ConsoleFlavour { kOriginal, kModern };

// Once the characters the console printed since it last replaced its output pass this limit, the
// print that passed it replaces the whole output: 16384 characters in the original, 32768 UTF-16
// units in the modern client, which counts one more for each print. A Clear leaves that count as
// it was.
std::size_t OutputLimit(ConsoleFlavour flavour);
std::size_t PrintCountExtra(ConsoleFlavour flavour);

class ConsoleOutput {
 public:
  explicit ConsoleOutput(ConsoleFlavour flavour) : flavour_(flavour) {}

  // The game prints `text`, bytes of the system's single-byte code page, one unit each, up to a
  // NUL (the console is handed a C string): each LF, CR or LF CR in it becomes one CR LF, and no
  // line break is added, so that a print in pieces leaves its line open. Appended, or in place of
  // the whole output when it takes the count past the limit.
  void Print(std::string_view text);
  // The player's Clear: the output emptied.
  void Clear();

  const std::string& Text() const { return text_; }
  // The field's answer to the reading thread's question: one line more than it holds line breaks.
  std::int64_t LineCount() const { return breaks_ + 1; }

 private:
  ConsoleFlavour flavour_;
  std::string text_;
  std::int64_t breaks_ = 0;
  // What the console counted since it last replaced the output.
  std::size_t counted_ = 0;
};

}  // namespace boom::replay
