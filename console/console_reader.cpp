#include "console/console_reader.h"

#include <optional>
#include <utility>

#include "console/console_sight.h"
#include "console/console_window.h"
#include "console/road_reader.h"
#include "timers/grid_timer.h"
#include "timers/monotonic_clock.h"

namespace boom {

namespace {

// Posts what the reading thread's looks hand on to the window, and what it sees of the console
// whenever that changed; a sight the window's queue could not take is posted again at the next
// look.
class WindowPosts {
 public:
  WindowPosts(HWND window, UINT message, UINT sightMessage)
      : window_(window), message_(message), sightMessage_(sightMessage) {}

  // On the same queue as every read after it, so that the window takes a history first.
  void Post(ReadText found) const {
    auto read = std::make_unique<ReadText>(std::move(found));
    if (PostMessageA(window_, message_, 0, reinterpret_cast<LPARAM>(read.get()))) {
      read.release();  // the window owns it now
    }
  }
  void PostSight(const ConsoleSight& sight) {
    if (sightMessage_ != 0 && (!posted_ || sight != postedSight_) &&
        PostMessageA(window_, sightMessage_, Packed(sight), 0)) {
      postedSight_ = sight;
      posted_ = true;
    }
  }

 private:
  const HWND window_;
  const UINT message_;
  const UINT sightMessage_;
  ConsoleSight postedSight_;
  bool posted_ = false;  // none yet: the first is posted whatever it is
};

}  // namespace

ConsoleReader::Shared::Shared(HWND w, UINT m, UINT s, Phrases p, Road r)
    : window(w),
      message(m),
      sightMessage(s),
      phrases(std::move(p)),
      wake(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      road(r) {}

ConsoleReader::Shared::~Shared() {
  if (wake != nullptr) {
    CloseHandle(wake);
  }
}

ConsoleReader::ConsoleReader(HWND window, UINT message, Phrases phrases, Road road,
                             UINT sightMessage)
    : shared_(std::make_shared<Shared>(window, message, sightMessage, std::move(phrases), road)),
      thread_([shared = shared_] { Run(shared); }) {}

ConsoleReader::~ConsoleReader() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  SetEvent(shared_->wake);
}

void ConsoleReader::UseRoad(Road road) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->road = road;
    shared_->roadChanged = true;
  }
  SetEvent(shared_->wake);
}

std::unique_ptr<ReadText> ConsoleReader::Received(LPARAM lParam) {
  return std::unique_ptr<ReadText>(reinterpret_cast<ReadText*>(lParam));
}

// The reading thread: it alone asks the console's output, opens the clipboard and asks the
// console for copies.
void ConsoleReader::Run(const std::shared_ptr<Shared>& shared) {
  WindowsConsole link;
  GridTimer grid;
  WindowPosts posts(shared->window, shared->message, shared->sightMessage);
  // Made afresh whenever the road changes: whatever the console holds then is history.
  std::optional<RoadReader> reading;
  // The looks keep to a grid: a console that answers once a frame is asked again as soon as the
  // grid allows, not a whole period after its answer.
  std::int64_t nextMs = MonotonicMs();
  for (;;) {
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->stopping) {
        return;
      }
      if (std::exchange(shared->roadChanged, false)) {
        reading.emplace(link, shared->phrases, shared->road);
        nextMs = MonotonicMs();
      }
    }
    const std::int64_t nowMs = MonotonicMs();
    if (nowMs < nextMs) {
      // Woken by the grid, or at once by a switch or a stop, which the loop then takes.
      grid.Wait(nextMs - nowMs, shared->wake);
      continue;
    }
    for (ReadText& read : reading->Tick(nowMs)) {
      posts.Post(std::move(read));
    }
    posts.PostSight(reading->Sight(MonotonicMs()));
    nextMs = reading->NextTickMs(nextMs + kWatchPeriodMs);
    if (nextMs < nowMs) {
      nextMs = nowMs;  // held up by a slow console: the grid starts afresh rather than bursts
    }
  }
}

}  // namespace boom
