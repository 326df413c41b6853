// The poll's text steps (compare, normalise, compare, recognise) on console texts of growing
// size, beside a plain memchr scan of the same bytes as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "tracker/poll_text.h"
#include "tracker/slots.h"

namespace {

class IdleTimer final : public boom::Timer {
 public:
  void Start() override { running_ = true; }
  void Stop() override { running_ = false; }
  bool Running() const override { return running_; }

 private:
  bool running_ = false;
};

class NullSink final : public boom::CommandSink {
 public:
  void SendToConsole(const boom::ConsoleCommand& command) override {
    benchmark::DoNotOptimize(command.data());
  }
};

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

void TextPath(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // Two texts that differ in their first byte, so that every read is a change and the whole
  // path runs each time.
  const std::string texts[] = {ConsoleText(size, 'a'), ConsoleText(size, 'b')};
  IdleTimer dynamit1;
  IdleTimer dynamit2;
  NullSink sink;
  boom::TemplateList templates;
  boom::Tracker tracker(dynamit1, dynamit2, sink, templates);
  boom::PollState poll;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(boom::ApplyClipboardRead(poll, texts[i++ & 1], tracker));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void TextPathCrLf(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string texts[] = {ConsoleText(size, 'a', "\r\n"), ConsoleText(size, 'b', "\r\n")};
  IdleTimer dynamit1;
  IdleTimer dynamit2;
  NullSink sink;
  boom::TemplateList templates;
  boom::Tracker tracker(dynamit1, dynamit2, sink, templates);
  boom::PollState poll;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(boom::ApplyClipboardRead(poll, texts[i++ & 1], tracker));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void MemchrScan(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = ConsoleText(size, 'a');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(text.data(), '\0', text.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void UnchangedRead(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = ConsoleText(size, 'a');
  IdleTimer dynamit1;
  IdleTimer dynamit2;
  NullSink sink;
  boom::TemplateList templates;
  boom::Tracker tracker(dynamit1, dynamit2, sink, templates);
  boom::PollState poll;
  boom::ApplyClipboardRead(poll, text, tracker);
  for (auto _ : state) {
    benchmark::DoNotOptimize(boom::ApplyClipboardRead(poll, text, tracker));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

BENCHMARK(MemchrScan)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(TextPath)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(TextPathCrLf)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);
BENCHMARK(UnchangedRead)->Arg(kKiB)->Arg(16 * kKiB)->Arg(kMiB)->Arg(16 * kMiB);

}  // namespace

BENCHMARK_MAIN();
