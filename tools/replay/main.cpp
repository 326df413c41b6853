// boomcount-replay [--templates FILE] [--codepage N] [--console original|modern]
//                  [--road inplace|clipboard] [--round-trip MS] [SCENARIO]
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "settings/template_file.h"
#include "tools/replay/code_pages.h"
#include "tools/replay/replay.h"

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: boomcount-replay [--templates FILE] [--codepage N] [--console original|modern]\n"
    "                        [--road inplace|clipboard] [--round-trip MS] [SCENARIO]\n"
    "Plays SCENARIO (or standard input when absent or '-') through the program in virtual time\n"
    "and prints every command it would type into the game console. N is the system's code page\n"
    "(1250 to 1258, default 1252), in which the scenario's texts are bytes. --console names the\n"
    "game's console whose output limit the prints meet, and whose stamps a history is read by\n"
    "(default original, which stamps nothing). --round-trip puts the game server MS away from\n"
    "the start: each chat command typed comes back as its chat line MS after it. --road names\n"
    "the road the console is read by (default inplace; a scenario of clip lines is read through\n"
    "the clipboard).\n";

// The whole argument as a number, or none.
std::optional<int> NumberOf(const std::string& text) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (text.empty() || ec != std::errc{} || ptr != end) {
    return std::nullopt;
  }
  return number;
}

std::optional<std::string> ReadAll(const std::string& path, std::string& error) {
  if (path == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    return text.str();
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno ? errno : ENOENT);
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = path + ": " + std::strerror(errno ? errno : EIO);
    return std::nullopt;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> templatesPath;
  int codePage = boom::replay::kDefaultCodePage;
  boom::replay::ConsoleFlavour console = boom::replay::ConsoleFlavour::kOriginal;
  std::optional<int> roundTripMs;
  boom::Road road = boom::Road::kInPlace;
  std::string scenarioPath = "-";
  bool haveScenario = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--templates" && i + 1 < argc) {
      templatesPath = argv[++i];
    } else if (arg == "--codepage" && i + 1 < argc) {
      const std::string number = argv[++i];
      const std::optional<int> page = NumberOf(number);
      if (!page || !boom::replay::IsKnownCodePage(*page)) {
        std::cerr << "boomcount-replay: code page '" << number << "' is not one of 1250 to 1258\n";
        return kExitUsage;
      }
      codePage = *page;
    } else if (arg == "--console" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name == "original") {
        console = boom::replay::ConsoleFlavour::kOriginal;
      } else if (name == "modern") {
        console = boom::replay::ConsoleFlavour::kModern;
      } else {
        std::cerr << "boomcount-replay: console '" << name << "' is not original or modern\n";
        return kExitUsage;
      }
    } else if (arg == "--road" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name == "inplace") {
        road = boom::Road::kInPlace;
      } else if (name == "clipboard") {
        road = boom::Road::kClipboard;
      } else {
        std::cerr << "boomcount-replay: road '" << name << "' is not inplace or clipboard\n";
        return kExitUsage;
      }
    } else if (arg == "--round-trip" && i + 1 < argc) {
      const std::string number = argv[++i];
      roundTripMs = NumberOf(number);
      if (!roundTripMs || *roundTripMs < 0 || *roundTripMs > 10'000) {
        std::cerr << "boomcount-replay: round trip '" << number << "' is not 0 to 10000 ms\n";
        return kExitUsage;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if ((arg.starts_with("--") || haveScenario) && arg != "-") {
      std::cerr << kUsage;
      return kExitUsage;
    } else {
      scenarioPath = arg;
      haveScenario = true;
    }
  }

  std::string error;
  boom::TemplateSet templates = boom::DefaultTemplates();
  if (templatesPath) {
    const auto text = ReadAll(*templatesPath, error);
    if (!text) {
      std::cerr << "boomcount-replay: " << error << '\n';
      return kExitUsage;
    }
    templates = boom::ParseTemplateFile(*text);
  }

  const auto text = ReadAll(scenarioPath, error);
  if (!text) {
    std::cerr << "boomcount-replay: " << error << '\n';
    return kExitUsage;
  }
  const auto parsed = boom::replay::ParseScenario(*text);
  if (const auto* bad = std::get_if<boom::replay::ParseError>(&parsed)) {
    const std::string name = scenarioPath == "-" ? "standard input" : scenarioPath;
    std::cerr << "boomcount-replay: " << name << ':' << bad->lineNumber << ": " << bad->what
              << '\n';
    return kExitUsage;
  }
  boom::replay::Scenario scenario = std::get<boom::replay::Scenario>(parsed);
  if (roundTripMs) {
    // As a first line at 0: a round-trip line of the scenario's own counts after it.
    scenario.lines.insert(scenario.lines.begin(),
                          {0, boom::replay::RoundTripEvent{boom::replay::Millis{*roundTripMs}}});
  }
  const boom::Phrases phrases = boom::BuildPhrases(boom::replay::ConverterFor(codePage));
  const auto replay = boom::replay::Run(scenario, templates, phrases, console, road);
  std::string out;
  for (const auto& command : replay.sent) {
    out += boom::replay::FormatSent(command);
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
