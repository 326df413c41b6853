// The poll's text steps (normalise, compare, read the events) and the tracker's decision on console
// texts of growing size, beside a plain memchr scan of the same bytes as the baseline: the native
// build, under Google Benchmark. The figure that counts is the Windows build's
// (text_path_win32.cpp); this one shows what the 64-bit build of the same code does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/text_path_cases.h"
#include "console/line_breaks.h"
#include "tools/replay/code_pages.h"

namespace {

using boom::bench::ConsoleText;
using boom::bench::PollRig;

// As the program has them on a Western European system.
const boom::Phrases kPhrases =
    boom::BuildPhrases(boom::replay::ConverterFor(boom::replay::kDefaultCodePage));

void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Two texts that differ in their first byte, so that every read is a change and the whole path
// runs each time.
void ChangedReads(benchmark::State& state, std::string_view lineBreak) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string texts[] = {ConsoleText(size, 'a', lineBreak),
                               ConsoleText(size, 'b', lineBreak)};
  PollRig rig(kPhrases);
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
  PollRig rig(kPhrases);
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

int main(int argc, char** argv) {
  benchmark::AddCustomContext("kernel", std::string(boom::LineBreakKernel()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
