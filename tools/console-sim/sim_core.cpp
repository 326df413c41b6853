/*
 * Holds the simulator's rules on text, counts and times, each worked out from what the caller
 * passes in, clock readings included. Four small classes carry state from one call to the next:
 * the output count, the line stamper, the flood gate and the uncopied text; the free functions
 * keep none. The stamper looks only for a final LF, so its text must have been through ConsoleText
 * first. The two parsers stop at the first mistake and describe it in `error`, leaving what they
 * had read before it in the result, so callers must test `error` before using the rest.
 */
#include "tools/console-sim/sim_core.h"

#include <algorithm>

#include "tools/console-sim/game_events.h"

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

std::size_t PrintCountExtra(Flavour flavour) {
  return flavour == Flavour::kLegacy ? 1 : 0;
}

bool OutputCount::Replaces(std::size_t units) {
  // The extra unit counts towards the limit though it is no character: a print of 12 units adds 13
  // in the modern flavour.
  const std::size_t counted = units + PrintCountExtra(flavour_);
  count_ += counted;
  // Reaching the limit exactly still appends: in the original a total of 16384 fits and 16385
  // replaces.
  if (count_ <= OutputLimit(flavour_)) {
    return false;
  }
  // Restarts from this print, not from 0, because the print is now the output. One print longer
  // than the limit therefore makes the next one replace the output too.
  count_ = counted;
  return true;
}

namespace {

// A byte that a '^' before it makes a colour code in either flavour.
bool IsColourByte(unsigned char c) {
  // The range includes '^' itself (0x5E), so the caller has to rule that out first.
  return (c >= 0x21 && c <= 0x7E) || c >= 0x80;
}

}  // namespace

std::string ConsoleText(std::string_view printed, Flavour flavour) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  printed = printed.substr(0, printed.find('\0'));
  const bool modern = flavour == Flavour::kLegacy;
  std::string out;
  out.reserve(printed.size() + printed.size() / 16);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const char c = printed[i];
    const bool hasNext = i + 1 < printed.size();
    // "^^1x" becomes "^x": the first '^' fails this test and is copied, then the second goes with
    // the '1'. For "^\nA" the original gives "A", while the modern flavour copies the '^' and
    // turns the LF into a break on the next round.
    if (c == '^' && hasNext && printed[i + 1] != '^' &&
        (!modern || IsColourByte(static_cast<unsigned char>(printed[i + 1])))) {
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

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when it starts none: no
// overlong form, no surrogate, nothing past U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view bytes) {
  // Does no bounds check: `bytes` must not be empty, and the length is tested before any later
  // byte is read.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // These bounds are for the second byte only, the one place where some leads allow less than 0x80
  // to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would be a
    // surrogate.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // 0xF0 0x90 begins at U+10000, and 0xF4 0x8F ends at U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid, so EngineUtf8 converts its
  // bytes one by one.
  if (bytes.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string EngineUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto c = static_cast<unsigned char>(bytes.front());
    std::size_t taken = 1;
    if (c < 0x80) {
      out += bytes.front();
    } else if (const std::size_t length = Utf8SequenceAt(bytes); length > 0) {
      out.append(bytes.substr(0, length));
      taken = length;
    } else {
      // Splits the byte into its top two and low six bits: 0xE9 becomes 0xC3 0xA9. Only this byte
      // is taken, so the next one gets its own chance to start a valid sequence.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    bytes.remove_prefix(taken);
  }
  return out;
}

std::string TimeStamp(std::int64_t serverMs) {
  std::string digits = std::to_string(serverMs);
  // 12345 gets three spaces in front. A time of more than 8 digits is not cut, so its stamp is
  // wider.
  if (digits.size() < 8) {
    digits.insert(0, 8 - digits.size(), ' ');
  }
  return digits + ' ';
}

std::string LineStamper::Stamp(std::string_view text, std::int64_t serverMs) {
  // Also keeps back() below from being called on empty text.
  if (text.empty()) {
    return {};
  }
  std::string out = atLineStart_ ? TimeStamp(serverMs) : std::string();
  out += text;
  // ConsoleText writes every break as CR LF, so a print that ends its line ends with LF.
  atLineStart_ = text.back() == '\n';
  return out;
}

void LineStamper::Pass(std::string_view text) {
  // Text passed without a final LF leaves the line open, so the next Stamp adds no time.
  if (!text.empty()) {
    atLineStart_ = text.back() == '\n';
  }
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  // Changes ASCII letters only, whatever the locale.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command's first word, after any blanks.
std::string_view FirstWord(std::string_view command) {
  // A command of blanks alone gives an empty word, which is neither "echo" nor "clear";
  // SentToServer tests for it separately.
  const auto begin = std::find_if_not(command.begin(), command.end(), IsBlank);
  const auto end = std::find_if(begin, command.end(), IsBlank);
  return command.substr(static_cast<std::size_t>(begin - command.begin()),
                        static_cast<std::size_t>(end - begin));
}

bool EqualsInAnyCase(std::string_view word, std::string_view lower) {
  // Only `word` is lowered, so `lower` must already be in lower case. Comparing sizes first keeps
  // std::equal inside it and stops "echoes" from matching "echo".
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

bool FloodGate::Accepts(std::string_view command, std::int64_t atMs) {
  if (!SentToServer(command)) {
    return true;
  }
  // Exactly 800 ms is enough. With commands at 0, 500 and 800 ms, the second is refused and the
  // third runs, because a refusal does not move the stored time.
  if (lastAcceptedMs_ && atMs - *lastAcceptedMs_ < kFloodIntervalMs) {
    return false;
  }
  lastAcceptedMs_ = atMs;
  return true;
}

std::int64_t NextFrame(std::int64_t current, std::int64_t nowUs, std::int64_t frameUs) {
  // Rounds up to a frame start; one that falls exactly at `nowUs` still counts. With frames of
  // 16000 us and work ending at 33000, this gives 3, so after frame 0 frames 1 and 2 are skipped.
  // `frameUs` must be above 0.
  const std::int64_t firstNotPast = nowUs <= 0 ? 0 : (nowUs + frameUs - 1) / frameUs;
  // Work that ends early must still move on by one frame, or the same frame would run again.
  return std::max(current + 1, firstNotPast);
}

std::string UncopiedText::Printed(std::string_view text, bool replaced) {
  std::string wiped;
  // The old text is taken out before the new print is added, so the returned text never includes
  // the print that replaced it.
  if (replaced) {
    wiped.swap(text_);
  }
  text_ += text;
  return wiped;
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
    // A lone backslash at the end escapes nothing and makes the whole text invalid.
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
        // Both digits are required and no more are taken: "\x7c" is 7 * 16 + 12 = 124, a '|',
        // while "\x414" gives "A4".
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
      // Without this, a backslash followed by 'n' in the text would look like an escaped LF.
      // DecodeEscapes can turn the result back into the original text.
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
    // The parsed event is used only as a check; the line keeps the name, taken without decoding
    // escapes.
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
      // Without a bar this takes all that is left. Empty arguments give one empty piece, and "A|"
      // gives "A" and an empty one.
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
    // '#' counts only in the first column; after a blank, the line is read as an entry and fails
    // for lack of a time.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) {
      continue;
    }
    // Only the first space separates, so further spaces belong to TEXT: "100  hi" prints " hi". A
    // tab does not separate.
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
    // "500:" is refused here, since an empty action would otherwise be taken as a plain print.
    std::string error = !at || (colon != std::string_view::npos && action.empty())
                            ? "expected MS TEXT or MS:ACTION ARGS"
                            : ParseScriptAction(action, rest, parsed);
    if (!error.empty()) {
      script.error = "line " + std::to_string(lineNumber) + ": " + error;
      return script;
    }
    // `at` holds a value here, as a missing time has already returned an error.
    parsed.atMs = *at;
    script.lines.push_back(std::move(parsed));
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
  // `second` is left untouched, so the caller's value stands when B is missing.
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
    // The options without a value.
    if (name == "--server") {
      options.server = true;
      continue;
    }
    if (name == "--untagged") {
      options.tagged = false;
      continue;
    }
    if (i + 1 == args.size()) {
      options.error = name.starts_with("--") ? name + ": missing value" : name + ": unknown option";
      return options;
    }
    // The next argument is taken as the value even when it begins with "--".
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
      // Each --hang adds one, while a repeated single-value option overwrites the earlier value. A
      // bad pair is added too, but the check below then reports the error.
      options.hangs.push_back(hang);
    } else if (name == "--reopen-every") {
      // ParsePair runs first so that the comparisons see the new values. The gap must be shorter
      // than the period: "5000:200" passes, "5000:5000" does not.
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
      // 0 is refused although it is the field's value for no frame loop; leaving the option out
      // selects that.
      valid = ms && *ms >= 1 && *ms <= kMaxFrameMs;
      options.frameMs = ms.value_or(0);
    } else if (name == "--cost-log") {
      options.costLogPath = value;
    } else if (name == "--language") {
      valid = IsLanguage(value);
      options.language = value;
    } else {
      options.error = name + ": unknown option";
      return options;
    }
    // The empty test covers options with no check of their own, such as --title and the paths.
    if (!valid || value.empty()) {
      options.error = name + ": bad value '" + value + "'";
      return options;
    }
  }
  return options;
}

}  // namespace boom::sim
