// bench-text-path [--min-ms MS] [--repetitions N]: the poll's text steps and the tracker's decision
// on console texts of growing size, in the Windows build as it ships (its compiler, flags and
// line-break kernel), beside a plain memchr scan of the same bytes in the same run as the baseline.
// Timed with QueryPerformanceCounter. Prints the kernel, then one line a case and size:
//   kernel=NAME
//   case=NAME size=BYTES bytes_per_second=MEDIAN min=SLOWEST max=FASTEST repetitions=N
// Each repetition runs every case of a size in turn, so that the machine's neighbours blur the
// baseline and the path alike; the median of the repetitions is the figure.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/text_path_cases.h"
#include "console/line_breaks.h"
#include "console/system_code_page.h"

namespace {

using boom::bench::ConsoleText;
using boom::bench::PollRig;

// Keeps each run's result alive, so that no call is optimised away.
volatile std::uintptr_t sink;

double Now() {
  static const double kFrequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / kFrequency;
}

// One case at one size: what a call does to the texts, set up once.
struct Case {
  const char* name;
  // Runs `calls` calls; returns nothing, leaves its result in `sink`.
  void (*run)(Case& self, std::size_t calls);
  std::string texts[2];
  PollRig rig{boom::BuildPhrases(boom::ToSystemCodePage)};
};

void RunMemchr(Case& c, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    sink =
        reinterpret_cast<std::uintptr_t>(std::memchr(c.texts[0].data(), '\0', c.texts[0].size()));
  }
}

// Two texts that differ in their first byte, so that every read is a change and the whole path
// runs each time.
void RunChanged(Case& c, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    sink = c.rig.Read(c.texts[i & 1]) ? 1 : 0;
  }
}

void RunUnchanged(Case& c, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    sink = c.rig.Read(c.texts[0]) ? 1 : 0;
  }
}

// Bytes a second of one timed run of at least `minSeconds`: the number of calls is found first by
// doubling, then scaled to the time wanted.
double BytesPerSecond(Case& c, std::size_t size, double minSeconds) {
  std::size_t calls = 1;
  double took = 0;
  for (;;) {
    const double start = Now();
    c.run(c, calls);
    took = Now() - start;
    if (took >= minSeconds / 10 || calls >= (std::size_t{1} << 30)) {
      break;
    }
    calls *= 2;
  }
  if (took < minSeconds) {
    calls = static_cast<std::size_t>(static_cast<double>(calls) * minSeconds / took) + 1;
    const double start = Now();
    c.run(c, calls);
    took = Now() - start;
  }
  return static_cast<double>(calls) * static_cast<double>(size) / took;
}

}  // namespace

int main(int argc, char** argv) {
  double minSeconds = 0.2;
  int repetitions = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--min-ms") == 0 && i + 1 < argc) {
      minSeconds = std::atof(argv[++i]) / 1000;
    } else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      repetitions = std::atoi(argv[++i]);
    } else {
      std::fputs("usage: bench-text-path [--min-ms MS] [--repetitions N]\n", stderr);
      return 2;
    }
  }
  if (minSeconds <= 0 || repetitions < 1) {
    std::fputs("bench-text-path: MS and N must be positive\n", stderr);
    return 2;
  }

  std::printf("kernel=%.*s\n", static_cast<int>(boom::LineBreakKernel().size()),
              boom::LineBreakKernel().data());
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  for (const std::size_t size : {kKiB, 16 * kKiB, kMiB, 16 * kMiB}) {
    std::vector<Case> cases(4);
    cases[0].name = "MemchrScan";
    cases[0].run = RunMemchr;
    cases[0].texts[0] = ConsoleText(size, 'a');
    cases[1].name = "TextPathCrLf";
    cases[1].run = RunChanged;
    cases[1].texts[0] = ConsoleText(size, 'a', "\r\n");
    cases[1].texts[1] = ConsoleText(size, 'b', "\r\n");
    cases[2].name = "TextPath";
    cases[2].run = RunChanged;
    cases[2].texts[0] = ConsoleText(size, 'a');
    cases[2].texts[1] = ConsoleText(size, 'b');
    cases[3].name = "UnchangedRead";
    cases[3].run = RunUnchanged;
    cases[3].texts[0] = ConsoleText(size, 'a');
    cases[3].rig.Read(cases[3].texts[0]);

    std::vector<std::vector<double>> rates(cases.size());
    for (int r = 0; r < repetitions; ++r) {
      for (std::size_t k = 0; k < cases.size(); ++k) {
        rates[k].push_back(BytesPerSecond(cases[k], size, minSeconds));
      }
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
      std::vector<double>& v = rates[k];
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
      std::printf("case=%s size=%u bytes_per_second=%.6g min=%.6g max=%.6g repetitions=%d\n",
                  cases[k].name, static_cast<unsigned>(size), median, v.front(), v.back(),
                  repetitions);
    }
    std::fflush(stdout);
  }
  return 0;
}
