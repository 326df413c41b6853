#include "tools/replay/console_output.h"

#include <utility>

namespace boom::replay {

std::size_t OutputLimit(ConsoleFlavour flavour) {
  return flavour == ConsoleFlavour::kModern ? 32768 : 16384;
}

std::size_t PrintCountExtra(ConsoleFlavour flavour) {
  return flavour == ConsoleFlavour::kModern ? 1 : 0;
}

void ConsoleOutput::Print(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string printed;
  printed.reserve(text.size() + text.size() / 16);
  std::int64_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      printed += c;
      continue;
    }
    // LF CR is one break; CR LF is two, a CR and an LF, as the console makes them.
    if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      ++i;
    }
    printed += "\r\n";
    ++breaks;
  }
  const std::size_t counted = printed.size() + PrintCountExtra(flavour_);
  counted_ += counted;
  if (counted_ > OutputLimit(flavour_)) {
    counted_ = counted;
    text_ = std::move(printed);
    breaks_ = breaks;
    return;
  }
  text_ += printed;
  breaks_ += breaks;
}

void ConsoleOutput::Clear() {
  text_.clear();
  breaks_ = 0;
}

}  // namespace boom::replay
