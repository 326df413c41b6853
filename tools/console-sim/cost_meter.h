// The simulator's own clock on what other programs make it do: the time it spends handling the
// tool's messages, and each frame's whole pump, read with QueryPerformanceCounter and written
// to the cost log one line a second (see CostTally). In the frame loop it also plays the game's
// costs (cost_model.h): the handling of each of the tool's messages is held until it has taken
// at least what the game's takes. It is the place for that because it alone knows where the
// outermost handling of such a message begins and ends. Owned by the run; outlives every window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/console-sim/cost_model.h"
#include "tools/console-sim/cost_tally.h"
#include "tools/console-sim/event_log.h"

namespace boom::sim {

class CostMeter {
 public:
  // `simStartUs`: QpcUs() at the simulator's start, where second 0 begins.
  explicit CostMeter(std::int64_t simStartUs) : simStartUs_(simStartUs) {}
  CostMeter(const CostMeter&) = delete;
  CostMeter& operator=(const CostMeter&) = delete;

  // Creates or truncates the cost log; returns the system's error code, 0 on success. Without
  // it nothing is written.
  DWORD Open(const std::string& path);
  bool Logging() const { return logging_; }
  // Holds the tool's messages to the game's costs in the console of `flavour`.
  void PlayGameCosts(Flavour flavour) {
    playing_ = true;
    flavour_ = flavour;
  }

  // Closes the frame running until now, writing the seconds it completes, and starts the next.
  void StartFrame();
  // Adds the time one pump of the current frame took.
  void Pumped(std::int64_t us) { frame_.pumpUs += us; }

  // What the handling under way did, for the time it is held to.
  void ClipboardWritten();
  void CopiedOrCleared();
  void HandedText(std::size_t characters);

  // Around the handling of one message, in the pump or in a window procedure. Only the
  // outermost handling counts, and only when it handles one of the tool's messages: what it
  // does inside (our own messages to our own controls, or a message delivered while it waits)
  // is part of its time, not more messages.
  class Handling {
   public:
    Handling(CostMeter& meter, bool toolMessage);
    ~Handling();
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

    // Whether no other handling encloses this one.
    bool Outermost() const { return outermost_; }

   private:
    CostMeter& meter_;
    bool outermost_ = false;
    bool timed_ = false;
    std::int64_t startUs_ = 0;
  };

 private:
  std::int64_t simStartUs_;
  EventLog log_;
  bool logging_ = false;
  bool playing_ = false;
  Flavour flavour_ = Flavour::kOriginal;
  CostTally tally_;
  bool frameOpen_ = false;
  FrameCost frame_;
  int depth_ = 0;
  bool timing_ = false;  // a tool message's outermost handling is under way
  ForeignWork work_;     // what it did so far
};

}  // namespace boom::sim
