// The simulator's own clock on what other programs make it do: the time it spends handling the
// tool's messages, and each frame's whole pump, read with QueryPerformanceCounter and written
// to the cost log one line a second (see CostTally). Owned by the run; outlives every window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tools/console-sim/cost_tally.h"
#include "tools/console-sim/event_log.h"

namespace boom::sim {

class CostMeter {
 public:
  // `simStartUs`: QpcUs() at the simulator's start, where second 0 begins.
  explicit CostMeter(std::int64_t simStartUs) : simStartUs_(simStartUs) {}
  CostMeter(const CostMeter&) = delete;
  CostMeter& operator=(const CostMeter&) = delete;

  // Creates or truncates the file; returns the system's error code, 0 on success.
  DWORD Open(const std::string& path) { return log_.Open(path); }

  // Closes the frame running until now, writing the seconds it completes, and starts the next.
  void StartFrame();
  // Adds the time one pump of the current frame took.
  void Pumped(std::int64_t us) { frame_.pumpUs += us; }
  void ClipboardWritten() { ++frame_.clipboardWrites; }

  // Around the handling of one message, in the pump or in a window procedure. Only the
  // outermost handling counts, and only when it handles one of the tool's messages: what it
  // does inside (our own messages to our own controls, or a message delivered while it waits)
  // is part of its time, not more messages.
  class Handling {
   public:
    // `meter` may be null: nothing is measured then.
    Handling(CostMeter* meter, bool toolMessage);
    ~Handling();
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

   private:
    CostMeter* meter_;
    bool timed_ = false;
    std::int64_t startUs_ = 0;
  };

 private:
  std::int64_t simStartUs_;
  EventLog log_;
  CostTally tally_;
  bool frameOpen_ = false;
  FrameCost frame_;
  int depth_ = 0;
};

}  // namespace boom::sim
