#include "tools/console-sim/options.h"

#include <string_view>

#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {

namespace {

// A millisecond count into `out` (0 when there is none); whether `text` was one.
bool ReadMs(std::string_view text, std::int64_t& out) {
  const std::optional<std::int64_t> ms = ParseMs(text);
  out = ms.value_or(0);
  return ms.has_value();
}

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
    // The options without a value.
    if (name == "--server") {
      options.server = true;
      continue;
    }
    if (name == "--untagged") {
      options.tagged = false;
      continue;
    }
    if (name == "--no-relay") {
      options.relaysChat = false;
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
      valid = ReadMs(value, options.startLateMs);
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
      valid =
          ReadMs(value, options.frameMs) && options.frameMs >= 1 && options.frameMs <= kMaxFrameMs;
    } else if (name == "--cost-log") {
      options.costLogPath = value;
    } else if (name == "--server-time") {
      valid = ReadMs(value, options.serverTimeMs);
    } else if (name == "--round-trip") {
      options.roundTripMs = ParseMs(value);
      valid = options.roundTripMs.has_value();
    } else if (name == "--server-frame") {
      valid = ReadMs(value, options.serverFrameMs) && options.serverFrameMs >= 1 &&
              options.serverFrameMs <= kMaxFrameMs;
    } else if (name == "--renderer") {
      valid = value == "1" || value == "2";
      options.renderer = value == "2" ? Renderer::kSecond : Renderer::kFirst;
    } else if (name == "--jitter") {
      valid = ReadMs(value, options.jitterMs);
    } else if (name == "--seed") {
      std::int64_t seed = 0;
      valid = ReadMs(value, seed);
      options.seed = static_cast<std::uint64_t>(seed);
    } else if (name == "--language") {
      valid = IsLanguage(value);
      options.language = value;
    } else {
      options.error = name + ": unknown option";
      return options;
    }
    if (!valid || value.empty()) {
      options.error = name + ": bad value '" + value + "'";
      return options;
    }
  }
  if (options.renderer == Renderer::kSecond && options.flavour != Flavour::kLegacy) {
    options.error = "--renderer 2: only the modern client (--flavour legacy) has a second renderer";
  } else if (options.jitterMs > 0 && !options.roundTripMs) {
    options.error = "--jitter: only with --round-trip";
  }
  return options;
}

}  // namespace boom::sim
