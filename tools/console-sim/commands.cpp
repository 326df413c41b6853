#include "tools/console-sim/commands.h"

#include <algorithm>
#include <utility>

#include "tools/console-sim/game_events.h"

namespace boom::sim {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command's first word, after any blanks.
std::string_view FirstWord(std::string_view command) {
  const auto begin = std::find_if_not(command.begin(), command.end(), IsBlank);
  const auto end = std::find_if(begin, command.end(), IsBlank);
  return command.substr(static_cast<std::size_t>(begin - command.begin()),
                        static_cast<std::size_t>(end - begin));
}

bool EqualsInAnyCase(std::string_view word, std::string_view lower) {
  return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(),
                                                   [](char a, char b) { return Lower(a) == b; });
}

}  // namespace

bool SentToServer(std::string_view command) {
  const std::string_view word = FirstWord(command);
  return !word.empty() && !EqualsInAnyCase(word, "echo") && !EqualsInAnyCase(word, "clear");
}

bool IsClearCommand(std::string_view command) {
  return EqualsInAnyCase(FirstWord(command), "clear");
}

namespace {

// What follows the command word, as the console takes it apart: each argument (a quoted one
// without its quotes, up to the next quote or the line's end) joined by one space.
std::string ArgumentsOf(std::string_view command, std::string_view word) {
  std::string_view rest =
      command.substr(static_cast<std::size_t>(word.data() - command.data()) + word.size());
  std::string text;
  bool first = true;
  for (;;) {
    const auto begin = std::find_if_not(rest.begin(), rest.end(), IsBlank);
    rest.remove_prefix(static_cast<std::size_t>(begin - rest.begin()));
    if (rest.empty()) {
      break;
    }
    std::size_t end = 0;
    std::string_view argument;
    if (rest.front() == '"') {
      end = std::min(rest.find('"', 1), rest.size());
      argument = rest.substr(1, end - 1);
      end = std::min(end + 1, rest.size());
    } else {
      end = static_cast<std::size_t>(
          std::find_if(rest.begin(), rest.end(), [](char c) { return IsBlank(c) || c == '"'; }) -
          rest.begin());
      argument = rest.substr(0, end);
    }
    if (!std::exchange(first, false)) {
      text += ' ';
    }
    text += argument;
    rest.remove_prefix(end);
  }
  return text;
}

}  // namespace

std::optional<std::string> EchoedText(std::string_view command) {
  const std::string_view word = FirstWord(command);
  if (!EqualsInAnyCase(word, "echo")) {
    return std::nullopt;
  }
  return ArgumentsOf(command, word) + "\n";
}

std::optional<std::string> RelayedChat(std::string_view command, Flavour flavour) {
  const std::string_view word = FirstWord(command);
  const bool global = EqualsInAnyCase(word, "say");
  const bool team = EqualsInAnyCase(word, "say_team");
  const bool buddy = EqualsInAnyCase(word, "say_buddy");
  const std::string text = ArgumentsOf(command, word);
  if ((!global && !team && !buddy) || text.empty()) {
    return std::nullopt;
  }
  const std::string name(kPlayerName);
  const std::string place = "^3" + std::string(kPlayerPlace) + "^7";
  if (global) {
    return name + "^7: ^2" + text + "\n";
  }
  const std::string colour = team ? "^5" : "^3";
  if (flavour == Flavour::kOriginal) {
    return "(" + name + "^7) (" + place + "): " + colour + text + "\n";
  }
  return "(" + name + "^7)" + (team ? "(" + place + ")" : std::string()) + ": " + colour + text +
         "\n";
}

bool FloodGate::Accepts(std::string_view command, std::int64_t atMs) {
  if (!SentToServer(command)) {
    return true;
  }
  if (lastAcceptedMs_ && atMs - *lastAcceptedMs_ < kFloodIntervalMs) {
    return false;
  }
  lastAcceptedMs_ = atMs;
  return true;
}

}  // namespace boom::sim
