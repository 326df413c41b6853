// The reading thread, the one owner of the game console's output. Every kWatchPeriodMs it asks the
// console's output field how many lines it holds and takes what the console printed since it last
// looked, by one of two roads:
// - in place (the default): it reads the output field's text itself, and takes what follows
//   what it read before; the console's output and the clipboard are left as they are;
// - through the clipboard (the player's choice): ten times a second, and at once when the output
//   has grown, it asks the console to copy its output to the clipboard and to clear it, and reads
//   the clipboard.
// Each look is the portable step of console/road_reader.h, which the native tests and the replay
// drive too; this thread keeps its grid and posts. It finds the events in what is new, dates them
// by when the console printed them and posts them to the window, hands it each text it takes as
// history (see HandOver) before anything read after it, and posts what it sees of the console
// (console/console_sight.h) whenever that changes. It may wait on a hung console or a clipboard
// owner that does not answer; the window's thread never does. Its grid is a high-resolution
// waitable timer (timers/grid_timer.h), and a road switch or a stop wakes it at once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "console/reading.h"
#include "console/worker_thread.h"
#include "tracker/phrases.h"
#include "tracker/recogniser.h"

namespace boom {

class ConsoleReader {
 public:
  // Posts each ReadText to `window` as `message`, with a `ReadText*` in lParam that the window then
  // owns (see Received). The events are read with `phrases`, the system's. What it sees of the
  // console goes to `window` as `sightMessage`, Packed in wParam (none is posted for 0).
  ConsoleReader(HWND window, UINT message, Phrases phrases, Road road = Road::kInPlace,
                UINT sightMessage = 0);
  // Tells the thread to stop; what it posted and the window did not take is the window's to free.
  ~ConsoleReader();
  ConsoleReader(const ConsoleReader&) = delete;
  ConsoleReader& operator=(const ConsoleReader&) = delete;

  // Switches road: what the console holds then is history on the new one. Returns at once.
  void UseRoad(Road road);

  // The window's side of the message: takes ownership of what the thread posted.
  static std::unique_ptr<ReadText> Received(LPARAM lParam);

 private:
  // Shared with the thread, which may outlive this object (see WorkerThread).
  struct Shared {
    Shared(HWND w, UINT m, UINT s, Phrases p, Road r);
    ~Shared();
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    const HWND window;
    const UINT message;
    const UINT sightMessage;
    const Phrases phrases;
    // Set by the owner for a road switch or a stop, which the thread's wait then ends for.
    const HANDLE wake;
    std::mutex mutex;
    Road road;
    bool roadChanged = true;
    bool stopping = false;
  };
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  WorkerThread thread_;
};

}  // namespace boom
