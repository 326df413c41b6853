// bench-answer-probe [--from MS] --for MS: finds Boomcount's window and asks it every 50 ms
// whether it answers (WM_NULL through SendMessageTimeoutA), from when the window is shown (and no
// sooner than --from MS, default 0, after this program's start) until --for MS after its start.
// Prints how many asks were made, the median and the slowest answer, how many took longer than 100
// ms, how many got none within two seconds, and when (ms after this program's start) the slowest
// was asked. Run beside a console that hangs or vanishes, it shows whether the window's thread ever
// waits for the console.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kEveryMs = 50;
constexpr double kSlowMs = 100;
// Long enough that a slow answer is measured rather than cut short at the goal's bound.
constexpr UINT kAnswerTimeoutMs = 2000;

double NowMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER ticks;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&ticks);
  return static_cast<double>(ticks.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void SleepUntil(double atMs) {
  const double left = atMs - NowMs();
  if (left > 0) {
    Sleep(static_cast<DWORD>(left));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double startMs = NowMs();
  double fromMs = 0;
  double forMs = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--from") == 0) {
      fromMs = std::strtod(argv[i + 1], nullptr);
    } else if (std::strcmp(argv[i], "--for") == 0) {
      forMs = std::strtod(argv[i + 1], nullptr);
    } else {
      forMs = -1;
      break;
    }
  }
  if (forMs < 0 || argc % 2 == 0) {
    std::fputs("usage: bench-answer-probe [--from MS] --for MS\n", stderr);
    return 2;
  }
  const double endMs = startMs + forMs;
  // Visible: the window is made and its start-up (controls, settings file) is over, which is not
  // what this measures.
  HWND form = nullptr;
  while (NowMs() < endMs) {
    form = FindWindowA("TForm1", "Boomcount");
    if (form != nullptr && IsWindowVisible(form)) {
      break;
    }
    form = nullptr;
    Sleep(10);
  }
  if (form == nullptr) {
    std::puts("probes=0 window=none");
    return 1;
  }
  // The tool's own start-up is the footprint's business.
  SleepUntil(startMs + fromMs);
  std::vector<double> answers;
  int unanswered = 0;
  double slowestAtMs = 0;
  // On a 50 ms grid from the first ask; after a slow answer the next ask goes at once, and the
  // ones it passed are not made up in a burst.
  for (double askMs = NowMs(); askMs < endMs; askMs += kEveryMs) {
    SleepUntil(askMs);
    const double sentMs = NowMs();
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result) != 0;
    const double tookMs = NowMs() - sentMs;
    if (!answered) {
      if (!IsWindow(form)) {
        break;  // the tool ended: what follows would not be about it
      }
      ++unanswered;
    }
    if (answers.empty() || tookMs > *std::max_element(answers.begin(), answers.end())) {
      slowestAtMs = sentMs - startMs;
    }
    answers.push_back(tookMs);
    askMs = std::max(askMs, NowMs() - kEveryMs);
  }
  std::vector<double> sorted = answers;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  const double slowest = sorted.empty() ? 0 : sorted.back();
  const auto over =
      std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > kSlowMs; });
  std::printf(
      "probes=%zu median_ms=%.2f slowest_ms=%.2f slowest_at_ms=%.0f over_100ms=%ld unanswered=%d\n",
      answers.size(), median, slowest, slowestAtMs, static_cast<long>(over), unanswered);
  return 0;
}
