#include "tools/console-sim/commands.h"

#include <algorithm>
#include <utility>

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

std::optional<std::string> EchoedText(std::string_view command) {
  const std::string_view word = FirstWord(command);
  if (!EqualsInAnyCase(word, "echo")) {
    return std::nullopt;
  }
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
      // A quoted argument runs to the next quote, or to the end of the line.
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
  return text + "\n";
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
