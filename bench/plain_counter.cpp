// The precision baseline: the tool's own reading thread (in place), tracker and typing thread,
// with each countdown a plain periodic SetTimer of 1000 ms that is never rescheduled.
#include <windows.h>

#include <memory>

#include "console/console_reader.h"
#include "console/console_sender.h"
#include "console/system_code_page.h"
#include "timers/win_timer.h"
#include "tracker/phrases.h"
#include "tracker/tracker.h"

namespace {

enum WindowTimerId : UINT_PTR { kDynamit1Id = 1, kDynamit2Id, kPacerId };
constexpr UINT kMsgConsoleEvents = WM_APP + 1;

struct Counter {
  HWND window = nullptr;
  boom::Tracker tracker;
  boom::ConsoleSender sender;
  std::unique_ptr<boom::ConsoleReader> reader;
};

Counter* counter = nullptr;

UINT_PTR IdOf(boom::TimerId timer) {
  switch (timer) {
    case boom::TimerId::kDynamit1:
      return kDynamit1Id;
    case boom::TimerId::kDynamit2:
      return kDynamit2Id;
    case boom::TimerId::kPacer:
      break;
  }
  return kPacerId;
}

void Carry(const boom::Effects& effects) {
  for (const boom::Effect& effect : effects) {
    if (const auto* type = std::get_if<boom::TypeCommand>(&effect)) {
      counter->sender.Send(*type);
    } else if (const auto* start = std::get_if<boom::StartTimer>(&effect)) {
      const auto delay = start->firstDueMs - boom::MonotonicMs();
      const UINT period = start->timer == boom::TimerId::kPacer
                              ? static_cast<UINT>(delay > 0 ? delay : USER_TIMER_MINIMUM)
                              : 1000;
      SetTimer(counter->window, IdOf(start->timer), period, nullptr);
    } else {
      KillTimer(counter->window, IdOf(std::get<boom::StopTimer>(effect).timer));
    }
  }
}

LRESULT CALLBACK CounterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (counter == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (message == kMsgConsoleEvents) {
    const std::unique_ptr<boom::ReadText> read = boom::ConsoleReader::Received(lParam);
    // Armed when read, where the plain timer starts: a countdown dated by the print would find
    // each plain tick a read late, and the pacer would then join the next one to it.
    Carry(counter->tracker.Memo2Change(boom::MonotonicMs(), std::move(read->events)));
    return 0;
  }
  if (message == WM_TIMER) {
    switch (wParam) {
      case kDynamit1Id:
        Carry(counter->tracker.Dynamit1Timer(boom::MonotonicMs()));
        break;
      case kDynamit2Id:
        Carry(counter->tracker.Dynamit2Timer(boom::MonotonicMs()));
        break;
      default:
        KillTimer(window, wParam);
        Carry(counter->tracker.PacerTimer(boom::MonotonicMs()));
        break;
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CounterProc;
  wc.hInstance = instance;
  wc.lpszClassName = "BoomBenchPlainCounter";
  if (!RegisterClassA(&wc)) {
    return 1;
  }
  const HWND window = CreateWindowA(wc.lpszClassName, "plain counter", WS_OVERLAPPED, 0, 0, 100,
                                    100, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  Counter state;
  state.window = window;
  counter = &state;
  state.reader = std::make_unique<boom::ConsoleReader>(window, kMsgConsoleEvents,
                                                       boom::BuildPhrases(boom::ToSystemCodePage));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  state.reader.reset();
  counter = nullptr;
  return 0;
}
