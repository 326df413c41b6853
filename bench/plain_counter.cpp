// The precision baseline: the tool's own poll and countdown, with each timer a plain periodic
// SetTimer (1000 ms for the countdowns, 100 ms for the poll) and nothing rescheduled.
#include <windows.h>

#include "console/console_link.h"
#include "console/poller.h"
#include "tracker/slots.h"
#include "tracker/templates.h"

namespace {

enum TimerId : UINT_PTR { kPollId = 1, kDynamit1Id, kDynamit2Id };

class PlainTimer final : public boom::Timer {
 public:
  PlainTimer(HWND window, UINT_PTR id, UINT periodMs)
      : window_(window), id_(id), periodMs_(periodMs) {}
  void Start() override {
    if (!running_) {
      running_ = SetTimer(window_, id_, periodMs_, nullptr) != 0;
    }
  }
  void Stop() override {
    if (running_) {
      KillTimer(window_, id_);
      running_ = false;
    }
  }
  bool Running() const override { return running_; }

 private:
  HWND window_;
  UINT_PTR id_;
  UINT periodMs_;
  bool running_ = false;
};

struct Counter {
  explicit Counter(HWND window)
      : Dynamit1(window, kDynamit1Id, 1000), Dynamit2(window, kDynamit2Id, 1000) {}
  PlainTimer Dynamit1;
  PlainTimer Dynamit2;
  boom::ConsoleSink Sink;
  boom::TemplateList Templates;
  boom::Tracker Tracker{Dynamit1, Dynamit2, Sink, Templates};
  boom::Poller Poller;
};

Counter* counter = nullptr;

LRESULT CALLBACK CounterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && counter != nullptr) {
    switch (wParam) {
      case kPollId:
        boom::Timer1Timer(counter->Poller, counter->Tracker);
        break;
      case kDynamit1Id:
        counter->Tracker.Dynamit1Timer();
        break;
      case kDynamit2Id:
        counter->Tracker.Dynamit2Timer();
        break;
      default:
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
  Counter state(window);
  counter = &state;
  SetTimer(window, kPollId, boom::kPollPeriodMs, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  counter = nullptr;
  return 0;
}
