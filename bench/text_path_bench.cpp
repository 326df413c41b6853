// The poll's text steps (normalise, compare, read the events) and the tracker's decision on console
// texts of growing size, beside a plain memchr scan of the same bytes as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>

#include "tools/replay/code_pages.h"
#include "tracker/poll_text.h"
#include "tracker/tracker.h"

namespace {

// Console output as the game prints it: chat and status lines ending in LF, which the poll turns
// into CR LF, and no event line, so the recogniser reads the whole text and finds nothing.
std::string ConsoleText(std::size_t size, char variant, std::string_view lineBreak = "\n") {
  static const std::string kLines[] = {
      "^7Player^3One^7: ^2go go go",
      "Server: Allies have 2 minutes left.",
      "^1Axis^7 captured the forward bunker!",
      "say: nice shot",
  };
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += kLines[i % 4];
    text += lineBreak;
  }
  text.resize(size);
  text[0] = variant;
  return text;
}

// The poller's text state and the tracker its events go to.
struct PollRig {
  bool Read(const std::string& text) {
    std::optional<boom::ConsoleEvents> events = boom::ExamineRead(poll, text, phrases);
    if (!events) {
      return false;
    }
    benchmark::DoNotOptimize(tracker.Memo2Change(0, std::move(*events)));
    return true;
  }

  boom::Tracker tracker;
  boom::PollText poll;
  // As the program has them on a Western European system.
  boom::Phrases phrases =
      boom::BuildPhrases(boom::replay::ConverterFor(boom::replay::kDefaultCodePage));
};

void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Two texts that differ in their first byte, so that every read is a change and the whole path
// runs each time.
void ChangedReads(benchmark::State& state, std::string_view lineBreak) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string texts[] = {ConsoleText(size, 'a', lineBreak),
                               ConsoleText(size, 'b', lineBreak)};
  PollRig rig;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.Read(texts[i++ & 1]));
  }
  CountBytes(state);
}

void TextPath(benchmark::State& state) {
  ChangedReads(state, "\n");
}

void TextPathCrLf(benchmark::State& state) {
  ChangedReads(state, "\r\n");
}

void MemchrScan(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = ConsoleText(size, 'a');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(text.data(), '\0', text.size()));
  }
  CountBytes(state);
}

void UnchangedRead(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = ConsoleText(size, 'a');
  PollRig rig;
  rig.Read(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.Read(text));
  }
  CountBytes(state);
}

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

BENCHMARK(MemchrScan)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(TextPath)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(TextPathCrLf)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(UnchangedRead)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);

}  // namespace

BENCHMARK_MAIN();
