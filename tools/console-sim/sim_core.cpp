#include "tools/console-sim/sim_core.h"

namespace boom::sim {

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

bool ReplacesOutput(std::size_t current, std::size_t added) {
  return current + added > kOutputLimit;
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
