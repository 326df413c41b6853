// The precision baseline: the tool's own reading thread (in place), tracker and typing thread,
// with each countdown a plain periodic SetTimer of 1000 ms that is never rescheduled.
#include <windows.h>

#include <array>
#include <memory>

#include "console/console_reader.h"
#include "console/console_sender.h"
#include "console/console_window.h"
#include "console/system_code_page.h"
#include "timers/monotonic_clock.h"
#include "timers/timer_ids.h"
#include "tracker/phrases.h"
#include "tracker/tracker.h"

namespace {

constexpr UINT_PTR kFirstTimerId = 1;
constexpr UINT kMsgConsoleEvents = WM_APP + 1;

struct Counter {
  HWND window = nullptr;
  boom::Tracker tracker;
  boom::ConsoleSender sender{std::make_unique<boom::WindowsConsole>()};
  std::unique_ptr<boom::ConsoleReader> reader;
  // By TimerId: a countdown's plain timer, once set, ticks on until stopped.
  std::array<bool, boom::kTimerCount> running{};
};

Counter* counter = nullptr;

void Carry(const boom::Effects& effects) {
  for (const boom::Effect& effect : effects) {
    if (const auto* type = std::get_if<boom::TypeCommand>(&effect)) {
      counter->sender.Send(*type);
    } else if (const auto* start = std::get_if<boom::StartTimer>(&effect)) {
      const auto index = static_cast<std::size_t>(start->timer);
      const UINT_PTR id = boom::WindowTimerId(kFirstTimerId, start->timer);
      if (start->timer == boom::TimerId::kPacer) {
        const auto delay = start->dueMs - boom::MonotonicMs();
        SetTimer(counter->window, id, static_cast<UINT>(delay > 0 ? delay : USER_TIMER_MINIMUM),
                 nullptr);
      } else if (!counter->running[index]) {
        // The tracker asks for each tick; a plain timer is set once and never rescheduled.
        counter->running[index] = true;
        SetTimer(counter->window, id, 1000, nullptr);
      }
    } else {
      const boom::TimerId timer = std::get<boom::StopTimer>(effect).timer;
      counter->running[static_cast<std::size_t>(timer)] = false;
      KillTimer(counter->window, boom::WindowTimerId(kFirstTimerId, timer));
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
    if (const auto timer = boom::TimerOfWindowId(kFirstTimerId, wParam)) {
      if (*timer == boom::TimerId::kPacer) {
        KillTimer(window, wParam);
      }
      Carry(counter->tracker.TimerDue(boom::MonotonicMs(), *timer));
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
