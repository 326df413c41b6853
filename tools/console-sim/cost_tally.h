// What handling other programs' messages costs the console's frames, summed per second of
// simulator time for the cost log. The shell measures with its clock; this only adds up, so the
// sums and the line format are tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boom::sim {

// One frame: a pass of the console's loop, from its start to the next frame's start.
struct FrameCost {
  std::int64_t startUs = 0;   // after the simulator's start
  std::int64_t lengthUs = 0;  // to the next frame's start
  std::int64_t pumpUs = 0;    // handling messages, anyone's
  std::int64_t toolUs = 0;    // handling the tool's messages
  std::int64_t toolMessages = 0;
  std::int64_t clipboardWrites = 0;  // copies that put text on the clipboard
  std::int64_t longestToolUs = 0;    // the longest handling of one of the tool's messages
};

struct SecondCost {
  std::int64_t second = 0;  // [second, second + 1) s after the simulator's start
  std::int64_t toolUs = 0;
  std::int64_t toolMessages = 0;
  std::int64_t pumpUs = 0;
  std::int64_t frames = 0;  // frames that started in this second
  // The largest toolUs / lengthUs of those frames, in ten-thousandths (rounded); 0 without frames.
  std::int64_t maxShare = 0;
  std::int64_t clipboardWrites = 0;
  std::int64_t maxPumpUs = 0;  // the longest pump of those frames (each frame pumps once)
  std::int64_t maxToolUs = 0;  // the longest handling of one of the tool's messages
};

class CostTally {
 public:
  // Adds a frame to the second it started in. Frames come in time order. Returns the seconds
  // that are complete once this frame has ended, in order, empty ones included: a frame that
  // spans several seconds (a hang) completes all of them.
  std::vector<SecondCost> Add(const FrameCost& frame);

 private:
  SecondCost current_;
};

// "second=S start_ms=M tool_us=T tool_msgs=N pump_us=P frames=F max_share=0.SSSS
// clipboard_writes=C max_pump_us=X max_tool_us=Y", where M is `simStartMs` + S * 1000.
std::string CostLine(const SecondCost& cost, std::int64_t simStartMs);

}  // namespace boom::sim
