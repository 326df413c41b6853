// The process's clock while a console is followed: a timer resolution of 1 ms, and no throttling
// of its timers or its speed while its windows are hidden. Since Windows 10 version 2004 a
// process's timer resolution is its own (the game's request no longer makes this process's waits
// finer), and Windows 11 may ignore it for a process whose windows are hidden, minimised or
// covered, unless the process opts out of that throttling; without both, a 10 ms wait takes
// 15.6 ms or more. Asked for only while there is a console to follow, since a fine clock costs
// the machine's power.
#pragma once

namespace boom {

class FineClock {
 public:
  FineClock() = default;
  // Gives back whatever is held.
  ~FineClock() { Hold(false); }
  FineClock(const FineClock&) = delete;
  FineClock& operator=(const FineClock&) = delete;

  // Asks for the fine clock, or gives it back; asking twice holds it once, so every
  // timeBeginPeriod has its timeEndPeriod.
  void Hold(bool fine);

 private:
  bool held_ = false;
  bool resolutionTaken_ = false;
};

}  // namespace boom
