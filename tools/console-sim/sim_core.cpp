#include "tools/console-sim/sim_core.h"

#include <algorithm>

namespace boom::sim {

std::string_view ConsoleClass(Flavour flavour) {
  return flavour == Flavour::kLegacy ? "ET: Legacy WinConsole" : "ET WinConsole";
}

std::string_view DefaultTitle(Flavour flavour) {
  return flavour == Flavour::kLegacy ? "ET Legacy Console" : "ET Console";
}

std::size_t OutputLimit(Flavour flavour) {
  return flavour == Flavour::kLegacy ? 32768 : kOutputLimit;
}

std::string ConsoleText(std::string_view printed) {
  printed = printed.substr(0, printed.find('\0'));
  std::string out;
  out.reserve(printed.size() + printed.size() / 16);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const char c = printed[i];
    const bool hasNext = i + 1 < printed.size();
    if (c == '^' && hasNext && printed[i + 1] != '^') {
      ++i;
    } else if (c == '\n' && hasNext && printed[i + 1] == '\r') {
      out += "\r\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool ReplacesOutput(std::size_t current, std::size_t added, std::size_t limit) {
  return current + added > limit;
}

std::string TimeStamp(std::int64_t serverMs) {
  std::string digits = std::to_string(serverMs);
  if (digits.size() < 8) {
    digits.insert(0, 8 - digits.size(), ' ');
  }
  return digits + ' ';
}

std::string LineStamper::Stamp(std::string_view text, std::int64_t serverMs) {
  const std::string stamp = TimeStamp(serverMs);
  std::string out;
  out.reserve(text.size() + stamp.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (atLineStart_) {
      out += stamp;
      atLineStart_ = false;
    }
    out += text[i];
    // ConsoleText writes every break as CR LF, so the LF ends the line.
    atLineStart_ = text[i] == '\n';
  }
  return out;
}

void LineStamper::Pass(std::string_view text) {
  if (!text.empty()) {
    atLineStart_ = text.back() == '\n';
  }
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SentToServer(std::string_view command) {
  const auto begin = std::find_if_not(command.begin(), command.end(), IsBlank);
  const auto end = std::find_if(begin, command.end(), IsBlank);
  const std::string_view word(command.data() + (begin - command.begin()),
                              static_cast<std::size_t>(end - begin));
  if (word.empty()) {
    return false;
  }
  constexpr std::string_view kEcho = "echo";
  return !(word.size() == kEcho.size() && std::equal(word.begin(), word.end(), kEcho.begin(),
                                                     [](char a, char b) { return Lower(a) == b; }));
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

std::int64_t NextFrame(std::int64_t current, std::int64_t nowUs, std::int64_t frameUs) {
  const std::int64_t firstNotPast = nowUs <= 0 ? 0 : (nowUs + frameUs - 1) / frameUs;
  return std::max(current + 1, firstNotPast);
}

void UncopiedText::Printed(std::string_view text, bool replaced) {
  if (replaced) {
    text_.clear();
  }
  text_ += text;
}

std::string UncopiedText::Cleared() {
  std::string wiped;
  wiped.swap(text_);
  return wiped;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::optional<std::string> DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) {
      return std::nullopt;
    }
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::string EscapeLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::int64_t> ParseMs(std::string_view text) {
  // Eighteen digits cannot overflow, and no test runs for 30 million years.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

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
    const std::optional<std::int64_t> at = ParseMs(line.substr(0, space));
    const std::optional<std::string> text = DecodeEscapes(
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    if (!at || !text) {
      script.error = "line " + std::to_string(lineNumber) + ": " +
                     (!at ? "expected MS TEXT" : "bad escape in TEXT");
      return script;
    }
    script.lines.push_back({*at, *text});
  }
  return script;
}

namespace {

// "A:B" into its two counts; B may be missing when `secondOptional`.
bool ParsePair(std::string_view text, bool secondOptional, std::int64_t& first,
               std::int64_t& second) {
  const std::size_t colon = text.find(':');
  const std::optional<std::int64_t> a = ParseMs(text.substr(0, colon));
  if (!a) {
    return false;
  }
  first = *a;
  if (colon == std::string_view::npos) {
    return secondOptional;
  }
  const std::optional<std::int64_t> b = ParseMs(text.substr(colon + 1));
  if (!b) {
    return false;
  }
  second = *b;
  return true;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // The one option without a value.
    if (name == "--server") {
      options.server = true;
      continue;
    }
    if (i + 1 == args.size()) {
      options.error = name.starts_with("--") ? name + ": missing value" : name + ": unknown option";
      return options;
    }
    const std::string& value = args[++i];
    bool valid = true;
    if (name == "--script") {
      options.scriptPath = value;
    } else if (name == "--log") {
      options.logPath = value;
    } else if (name == "--start-late") {
      const std::optional<std::int64_t> ms = ParseMs(value);
      valid = ms.has_value();
      options.startLateMs = ms.value_or(0);
    } else if (name == "--hang") {
      Hang hang;
      valid = ParsePair(value, false, hang.atMs, hang.forMs);
      options.hangs.push_back(hang);
    } else if (name == "--reopen-every") {
      valid = ParsePair(value, true, options.reopenEveryMs, options.reopenGoneMs) &&
              options.reopenEveryMs > 0 && options.reopenGoneMs < options.reopenEveryMs;
    } else if (name == "--show") {
      std::int64_t x = 0;
      std::int64_t y = 0;
      valid = ParsePair(value, false, x, y);
      options.showAt = std::pair{x, y};
    } else if (name == "--quit-after") {
      options.quitAfterMs = ParseMs(value);
      valid = options.quitAfterMs.has_value();
    } else if (name == "--flavour") {
      valid = value == "original" || value == "legacy";
      options.flavour = value == "legacy" ? Flavour::kLegacy : Flavour::kOriginal;
    } else if (name == "--title") {
      options.title = value;
    } else if (name == "--frame-ms") {
      const std::optional<std::int64_t> ms = ParseMs(value);
      valid = ms && *ms >= 1 && *ms <= kMaxFrameMs;
      options.frameMs = ms.value_or(0);
    } else if (name == "--cost-log") {
      options.costLogPath = value;
    } else {
      options.error = name + ": unknown option";
      return options;
    }
    if (!valid || value.empty()) {
      options.error = name + ": bad value '" + value + "'";
      return options;
    }
  }
  return options;
}

}  // namespace boom::sim
